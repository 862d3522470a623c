#pragma once

#include <functional>

#include <QString>
#include <QUrl>

class QWidget;

namespace tavrel {

// Picks a folder with the desktop's folder dialog: the folder to open, or
// where to copy recordings to.
class FolderPicker {
public:
    enum Result {
        Ok = 1,
        // A folder was chosen that has no path on this machine (a remote one).
        NoFileSystemPath = -1,
        Cancelled = 2,
    };

    // initialFolder is selected when the dialog opens; empty for none.
    FolderPicker(QWidget* owner, QString title, QString initialFolder = {});

    Result exec();
    // Valid after exec returned Ok.
    const QString& SelectedPath() const { return m_selectedPath; }

private:
    QWidget* m_owner;
    QString m_title;
    QString m_initialFolder;
    QString m_selectedPath;
};

// Asks where a snapshot goes, as JPEG or PNG; empty when the user cancelled.
// A name given without extension becomes a JPEG.
QString AskSnapshotPath(QWidget* owner);

// Asks where a video made of recordings goes, offering suggestedPath, as an
// AVI file (".AVI" is added to a name without extension); empty when the
// user cancelled. A file already there is not asked about: nothing writes
// over it.
QString AskVideoPath(QWidget* owner, const QString& title, const QString& suggestedPath);

enum class FileDialogKind { Folder, Snapshot, Video };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Folder;
    QString title;
    // For a video, the file offered.
    QString initialFolder;
};

// The dialog's answer: the chosen folder or file, empty when cancelled.
using FileDialogAnswerer = std::function<QUrl(const FileDialogRequest& request)>;

// While one lives, the file dialogs above are not shown but answered by the
// answerer, so that tests of windows never wait on a modal dialog. Scopes
// nest; the previous answerer comes back when a scope ends.
class ScopedFileDialogAnswerer {
public:
    explicit ScopedFileDialogAnswerer(FileDialogAnswerer answerer);
    ~ScopedFileDialogAnswerer();
    ScopedFileDialogAnswerer(const ScopedFileDialogAnswerer&) = delete;
    ScopedFileDialogAnswerer& operator=(const ScopedFileDialogAnswerer&) = delete;

private:
    FileDialogAnswerer m_previous;
};

}  // namespace tavrel
