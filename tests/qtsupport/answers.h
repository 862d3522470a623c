#pragma once

#include <vector>

#include <QUrl>

#include "filedialogs.h"
#include "messagebox.h"

namespace tavrel::test {

// The user at the window's file dialogs and message boxes, for as long as it
// lives: every dialog is answered with folder and every box with OK, and
// each question is kept for the test to look at.
struct RecordedAnswers {
    QUrl folder;
    std::vector<FileDialogRequest> dialogs;
    std::vector<MessageBoxRequest> boxes;

    ScopedFileDialogAnswerer dialogAnswerer{[this](const FileDialogRequest& request) {
        dialogs.push_back(request);
        return folder;
    }};
    ScopedMessageBoxAnswerer boxAnswerer{[this](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return MessageBoxAnswer::Ok;
    }};
};

}  // namespace tavrel::test
