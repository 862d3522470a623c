#pragma once

#include <functional>
#include <vector>

#include <QObject>

#include "trackplotter.h"

class QThread;

namespace tavrel {

// Reads a run's tracks for the map on a thread of its own: a run of
// thousands of recordings is thousands of files, which OPEN does not wait
// for. Each read's tracks reach the window's thread by a queued signal.
class RunTrackReader : public QObject {
    Q_OBJECT

public:
    explicit RunTrackReader(QObject* parent = nullptr);
    // Waits for the reads still running; their tracks are dropped.
    ~RunTrackReader() override;

    // Reads the sources' tracks (ReadRunTracks) and passes them to done on
    // this object's thread.
    void Read(std::vector<RunTrackSource> sources, std::function<void(const RunTracks&)> done);
    bool IsReading() const { return !m_threads.empty(); }

private:
    std::vector<QThread*> m_threads;
};

}  // namespace tavrel
