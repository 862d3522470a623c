#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>

class QThread;

namespace tavrel {

// Reads files for the window on threads of their own: a run of thousands of
// recordings is thousands of files, which the window does not wait for.
// What each read found reaches the window's thread by a queued signal.
class BackgroundReader : public QObject {
    Q_OBJECT

public:
    explicit BackgroundReader(QObject* parent = nullptr);
    // Waits for the reads still running; what they found is dropped.
    ~BackgroundReader() override;

    // Runs read on a thread of its own and passes what it returned to done
    // on this object's thread.
    template <class Result>
    void Read(std::function<Result()> read, std::function<void(const Result&)> done) {
        auto result = std::make_shared<Result>();
        Start([result, read = std::move(read)] { *result = read(); },
              [result, done = std::move(done)] { done(*result); });
    }
    bool IsReading() const { return !m_threads.empty(); }

private:
    void Start(std::function<void()> work, std::function<void()> done);

    std::vector<QThread*> m_threads;
};

}  // namespace tavrel
