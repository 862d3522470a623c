#include "backgroundreader.h"

#include <algorithm>

#include <QThread>

namespace tavrel {

BackgroundReader::BackgroundReader(QObject* parent) : QObject(parent) {}

BackgroundReader::~BackgroundReader() {
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void BackgroundReader::Start(std::function<void()> work, std::function<void()> done) {
    QThread* thread = QThread::create(std::move(work));
    m_threads.push_back(thread);
    // Queued onto this object's thread: finished comes from the reading one.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        m_threads.erase(std::find(m_threads.begin(), m_threads.end(), thread));
        thread->wait();
        delete thread;
        done();
    });
    thread->start();
}

}  // namespace tavrel
