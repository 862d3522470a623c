#pragma once

#include <atomic>
#include <functional>

#include <QElapsedTimer>
#include <QObject>

class QThread;

namespace tavrel {

// Runs the window's long work (a folder's scan, a backup) on a thread of its
// own, one job at a time, so that the window keeps painting and answering
// the desktop by itself. The job reports progress from its thread; progress
// and the job's end reach the window's thread as queued signals.
class JobRunner : public QObject {
    Q_OBJECT

public:
    explicit JobRunner(QObject* parent = nullptr);
    // Asks a job still running to stop and waits for it.
    ~JobRunner() override;

    bool IsBusy() const { return m_thread != nullptr; }

    // Runs work on a new thread; progressed(value) and then done run on this
    // object's thread. False, and nothing run, while another job runs.
    bool Start(std::function<void()> work, std::function<void(int)> progressed,
               std::function<void()> done);

    // For the job's thread: passes value on to progressed.
    void ReportProgress(int value);
    // The same for a job that reports far more often than anyone can read:
    // the first at once, later ones at most every 50 ms (the last is the
    // job's to show when it is done).
    void ReportProgressAtPace(int value);

    // The job's stop flag: set by RequestStop, read by the job.
    void RequestStop() { m_stopRequested = true; }
    const std::atomic<bool>& StopFlag() const { return m_stopRequested; }
    bool StopRequested() const { return m_stopRequested.load(); }

    // Waits until the job has ended and runs its done now. For closing the
    // window, after RequestStop.
    void Finish();

signals:
    void busyChanged(bool busy);
    void progressReported(int value);

private:
    void End(QThread* thread);

    QThread* m_thread = nullptr;
    std::function<void(int)> m_progressed;
    std::function<void()> m_done;
    std::atomic<bool> m_stopRequested{false};
    // Used on the job's thread only.
    QElapsedTimer m_lastReport;
};

}  // namespace tavrel
