// What the folder and snapshot dialogs give back for each way of leaving them.

#include "filedialogs.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

// Each case scripts the dialog's answer: a local file URL gives Ok with its path, an empty URL
// gives Cancelled, and a non-local URL gives NoFileSystemPath, the last two with an empty path.
TEST(FileDialogs, TheFolderPickerReportsHowTheUserLeftIt) {
    struct Case {
        QUrl answer;
        FolderPicker::Result result;
        QString path;
    };
    const Case cases[] = {
        {QUrl::fromLocalFile(u"/media/card/DCIM"_s), FolderPicker::Ok, u"/media/card/DCIM"_s},
        {QUrl(), FolderPicker::Cancelled, QString()},
        {QUrl(u"sftp://host/card"_s), FolderPicker::NoFileSystemPath, QString()},
    };
    for (const Case& c : cases) {
        FileDialogRequest asked;
        // The answerer lives for one iteration only, so each case installs its own lambda;
        // capturing by reference lets it copy the request into asked for the checks below.
        const ScopedFileDialogAnswerer answerer([&](const FileDialogRequest& request) {
            asked = request;
            return c.answer;
        });
        FolderPicker picker(nullptr, u"Select a folder"_s, u"/media/card"_s);
        // Streaming the answer URL names the failing case.
        EXPECT_EQ(picker.exec(), c.result) << c.answer.toString().toStdString();
        EXPECT_EQ(picker.SelectedPath(), c.path);
        EXPECT_EQ(asked.kind, FileDialogKind::Folder);
        EXPECT_EQ(asked.title, u"Select a folder"_s);
        EXPECT_EQ(asked.initialFolder, u"/media/card"_s);
    }
}

// Only a name without an extension gains .jpg; a typed .png or .jpg is kept as it is.
TEST(FileDialogs, ASnapshotNamedWithoutExtensionIsAJpeg) {
    const struct {
        QString typed;
        QString path;
    } cases[] = {
        {u"/tmp/crossing"_s, u"/tmp/crossing.jpg"_s},
        {u"/tmp/crossing.png"_s, u"/tmp/crossing.png"_s},
        {u"/tmp/crossing.jpg"_s, u"/tmp/crossing.jpg"_s},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        const ScopedFileDialogAnswerer answerer([&](const FileDialogRequest& request) {
            EXPECT_EQ(request.kind, FileDialogKind::Snapshot);
            // An empty typed name becomes an empty URL, which the picker test treats as a cancel,
            // so the expected path is empty.
            return c.typed.isEmpty() ? QUrl() : QUrl::fromLocalFile(c.typed);
        });
        EXPECT_EQ(AskSnapshotPath(nullptr), c.path);
    }
}

}  // namespace
}  // namespace tavrel
