#pragma once

#include "mainwindow.h"
#include "runevents.h"

namespace tavrel::test {

// The window's scan or backup, which runs on a thread of its own, has ended
// and the window has taken its result.
inline bool WaitForWindowJob(const MainWindow& window, int waitMs = 120000) {
    return RunEventsUntil([&] { return !window.HasJobRunning(); }, waitMs);
}

}  // namespace tavrel::test
