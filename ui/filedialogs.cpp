/*
 * Asks the user for a folder, a snapshot file or a video file. It uses Qt file dialogs, or, while
 * a ScopedFileDialogAnswerer is alive, the answerer function that object installed. The answerer
 * receives the dialog kind, title and suggested path and returns a URL. An empty URL or path means
 * the user cancelled. Snapshot and video paths without an extension get ".jpg" or ".AVI" appended.
 * Answerers nest: each scoped one restores the previous answerer when destroyed, so they must end
 * in reverse order of creation.
 */
#include "filedialogs.h"

#include <utility>

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

// A function-local static, made on first use; while it is empty, every request goes to the real
// dialogs.
FileDialogAnswerer& CurrentAnswerer() {
    static FileDialogAnswerer answerer;
    return answerer;
}

const QString kJpegFilter = u"Jpeg File(*.jpg)"_s;
const QString kPngFilter = u"Png File(*.png)"_s;

QString AskSnapshotPathInDialog(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kJpegFilter, kPngFilter});
    dialog.setDefaultSuffix(u"jpg"_s);
    // A name typed without extension takes the format the user picked.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         dialog.setDefaultSuffix(filter == kPngFilter ? u"png"_s : u"jpg"_s);
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString AskVideoPathInDialog(QWidget* owner, const QString& title, const QString& suggestedPath) {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(u"AVI (*.avi *.AVI)"_s);
    dialog.setDefaultSuffix(u"AVI"_s);
    // No replace prompt appears here; the chosen path is returned even when that file already
    // exists.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

FolderPicker::FolderPicker(QWidget* owner, QString title, QString initialFolder)
    : m_owner(owner), m_title(std::move(title)), m_initialFolder(std::move(initialFolder)) {}

FolderPicker::Result FolderPicker::exec() {
    const QUrl chosen = CurrentAnswerer()
                            ? CurrentAnswerer()({FileDialogKind::Folder, m_title, m_initialFolder})
                            : QFileDialog::getExistingDirectoryUrl(
                                  m_owner, m_title, QUrl::fromLocalFile(m_initialFolder));
    // Both the answerer and getExistingDirectoryUrl signal a cancel with an empty URL.
    if (chosen.isEmpty()) {
        return Cancelled;
    }
    // A non-local URL, such as a remote location, gives NoFileSystemPath and leaves m_selectedPath
    // unchanged.
    if (!chosen.isLocalFile()) {
        return NoFileSystemPath;
    }
    m_selectedPath = chosen.toLocalFile();
    return Ok;
}

QString AskSnapshotPath(QWidget* owner) {
    const QString path = CurrentAnswerer()
                             ? CurrentAnswerer()({FileDialogKind::Snapshot, {}, {}}).toLocalFile()
                             : AskSnapshotPathInDialog(owner);
    // Any suffix is kept as typed. For example, "clip" becomes "clip.jpg", while "clip.png" and
    // "drive.2012" stay as they are. An empty path stays empty, so a cancel is passed through.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) {
        return path;
    }
    return path + u".jpg"_s;
}

QString AskVideoPath(QWidget* owner, const QString& title, const QString& suggestedPath) {
    const QString path =
        CurrentAnswerer()
            ? CurrentAnswerer()({FileDialogKind::Video, title, suggestedPath}).toLocalFile()
            : AskVideoPathInDialog(owner, title, suggestedPath);
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) {
        return path;
    }
    return path + u".AVI"_s;
}

ScopedFileDialogAnswerer::ScopedFileDialogAnswerer(FileDialogAnswerer answerer)
    : m_previous(std::exchange(CurrentAnswerer(), std::move(answerer))) {}

ScopedFileDialogAnswerer::~ScopedFileDialogAnswerer() {
    CurrentAnswerer() = std::move(m_previous);
}

}  // namespace tavrel
