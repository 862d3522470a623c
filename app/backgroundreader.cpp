#include "backgroundreader.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <QThread>

namespace tavrel {

namespace {

// How much lower than the window's threads the reads run. They read a whole
// run's files for markers and tracks that may come a little later; an OPEN
// scan, the lists and the engine starting playback should not wait for them.
// Not the idle class: on a busy machine that can starve them for good.
constexpr int kBackgroundNice = 10;

void LowerThisThreadsPriority() {
    // On Linux the nice value belongs to the thread, and threads it starts
    // inherit it.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBackgroundNice);
}

}  // namespace

BackgroundReader::BackgroundReader(QObject* parent) : QObject(parent) {}

BackgroundReader::~BackgroundReader() {
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void BackgroundReader::Start(std::function<void()> work, std::function<void()> done) {
    QThread* thread = QThread::create([work = std::move(work)] {
        LowerThisThreadsPriority();
        work();
    });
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
