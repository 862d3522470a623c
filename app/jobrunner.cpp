#include "jobrunner.h"

#include <utility>

#include <QThread>

namespace tavrel {

namespace {

// Twenty reports a second: the counter and the board move smoothly, and the
// window's thread is never flooded by a job that counts thousands of files.
constexpr int kReportIntervalMs = 50;

}  // namespace

JobRunner::JobRunner(QObject* parent) : QObject(parent) {
    connect(
        this, &JobRunner::progressReported, this,
        [this](int value) {
            if (m_progressed) {
                m_progressed(value);
            }
        },
        Qt::QueuedConnection);
}

JobRunner::~JobRunner() {
    if (m_thread != nullptr) {
        RequestStop();
        m_thread->wait();
        delete m_thread;
    }
}

bool JobRunner::Start(std::function<void()> work, std::function<void(int)> progressed,
                      std::function<void()> done) {
    if (m_thread != nullptr) {
        return false;
    }
    m_stopRequested = false;
    m_lastReport.invalidate();
    m_progressed = std::move(progressed);
    m_done = std::move(done);
    QThread* thread = QThread::create(std::move(work));
    m_thread = thread;
    // Queued onto this object's thread: finished comes from the job's.
    connect(thread, &QThread::finished, this, [this, thread] { End(thread); });
    emit busyChanged(true);
    thread->start();
    return true;
}

void JobRunner::ReportProgress(int value) {
    emit progressReported(value);
}

void JobRunner::ReportProgressAtPace(int value) {
    if (m_lastReport.isValid() && m_lastReport.elapsed() < kReportIntervalMs) {
        return;
    }
    m_lastReport.start();
    emit progressReported(value);
}

void JobRunner::Finish() {
    if (m_thread != nullptr) {
        m_thread->wait();
        End(m_thread);
    }
}

void JobRunner::End(QThread* thread) {
    // Finish may have ended this job already.
    if (thread != m_thread) {
        return;
    }
    thread->wait();
    delete thread;
    m_thread = nullptr;
    m_progressed = nullptr;
    const std::function<void()> done = std::exchange(m_done, nullptr);
    emit busyChanged(false);
    if (done) {
        done();
    }
}

}  // namespace tavrel
