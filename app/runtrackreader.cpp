/*
 * Each Read starts its own thread, which fills a RunTracks shared with a handler on this object's
 * thread. The thread's finished signal runs that handler, which removes the thread from m_threads,
 * deletes it and passes the tracks to done. The destructor waits on and deletes the threads still
 * listed.
 */
#include "runtrackreader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QThread>

namespace tavrel {

RunTrackReader::RunTrackReader(QObject* parent) : QObject(parent) {}

RunTrackReader::~RunTrackReader() {
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void RunTrackReader::Read(std::vector<RunTrackSource> sources,
                          std::function<void(const RunTracks&)> done) {
    auto tracks = std::make_shared<RunTracks>();
    QThread* thread = QThread::create(
        [tracks, sources = std::move(sources)] { *tracks = ReadRunTracks(sources); });
    m_threads.push_back(thread);
    // Queued onto this object's thread: finished comes from the reading one.
    connect(thread, &QThread::finished, this, [this, thread, tracks, done = std::move(done)] {
        m_threads.erase(std::find(m_threads.begin(), m_threads.end(), thread));
        // finished is emitted from the thread just before it ends, so the thread is waited on
        // before it is deleted.
        thread->wait();
        delete thread;
        done(*tracks);
    });
    thread->start();
}

}  // namespace tavrel
