#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include "catalogviews.h"

namespace tavrel {

// Copy progress on the status board for a copy that holds the user-interface
// thread for minutes: after each step the window's other events are handled
// too, and so every few megabytes within a file, so it keeps painting and
// answers the desktop's "are you alive" pings, while the user's input waits
// until the copy has ended.
class ResponsiveProgress : public StatusBoardView {
public:
    explicit ResponsiveProgress(StatusBoardView& board) : m_board(board) {}

    void SetProgress(int percent) override {
        m_board.SetProgress(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void HideBoard() override { m_board.HideBoard(); }
    void CopyGoesOn() override {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    StatusBoardView& m_board;
};

}  // namespace tavrel
