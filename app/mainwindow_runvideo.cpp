// The commands that make one video of a run without re-encoding it: the
// whole run joined, or a clip around the time playing. Either is written on
// the job's thread, with the status board following it.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QDir>

#include "documentsfolder.h"
#include "filedialogs.h"
#include "languagetable.h"
#include "listcelltext.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "spandialog.h"
#include "statusboard.h"
#include "uimessagebox.h"

namespace tavrel {

namespace {

// A clip shows what led to the moment and a little of what followed.
constexpr int kClipSecondsBefore = 60;
constexpr int kClipSecondsAfter = 30;

// The name offered for a video: what it is and the time it starts, in the
// documents folder.
QString SuggestedVideoPath(const char* what, std::int64_t startTime) {
    const QString name = QString::fromLatin1(what) + u' ' +
                         LocalTimeText(startTime, "%Y-%m-%d %H-%M-%S") + QStringLiteral(".AVI");
    return QDir(QString::fromStdString(DocumentsFolder())).filePath(name);
}

}  // namespace

// Both commands return early unless no job is busy and a recording is current (index 0 or more);
// CurrentRunParts and CurrentRunMs index the catalog with that index, so they run only after this
// check passes.
bool MainWindow::CanWriteRunVideo() const {
    return !m_jobs.IsBusy() && m_playback.CurrentRecording() >= 0;
}

// Collects the paths of every recording in the current recording's group, in catalog order, and
// reports the group's first index through firstIndex, which must not be null.
std::vector<std::string> MainWindow::CurrentRunParts(int* firstIndex) const {
    const int current = m_playback.CurrentRecording();
    const RecordingGroup& group = m_catalog.Groups()[m_catalog.GroupOfRecording(current)];
    std::vector<std::string> parts;
    for (int index = group.first; index < group.first + group.count; ++index) {
        parts.push_back(m_catalog.PathOf(index));
    }
    *firstIndex = group.first;
    return parts;
}

// The playing position counted from the start of the run: the lengths of the group's recordings
// before the current one plus the player's time in the current one, with a negative time counted
// as 0. Example: with recordings of 60000 ms each and the third playing at 15000 ms, this gives
// 135000.
std::uint64_t MainWindow::CurrentRunMs(int firstIndex) const {
    std::uint64_t atMs =
        static_cast<std::uint64_t>(std::max<std::int64_t>(m_playback.Player().GetTime(), 0));
    for (int index = firstIndex; index < m_playback.CurrentRecording(); ++index) {
        atMs += m_catalog.Files()[index].info.lengthMs;
    }
    return atMs;
}

void MainWindow::JoinCurrentRun() {
    if (!CanWriteRunVideo()) {
        return;
    }
    JoinRequest request;
    int first = 0;
    request.parts = CurrentRunParts(&first);
    const QString path =
        AskVideoPath(this, LoadUiString(StringId::JoinRunItem),
                     SuggestedVideoPath("Run", m_catalog.Files()[first].info.startTime));
    if (path.isEmpty()) {
        return;
    }
    request.output = path.toStdString();
    WriteRunVideo(std::move(request), StringId::JoinRunItem);
}

void MainWindow::SaveClip() {
    if (!CanWriteRunVideo()) {
        return;
    }
    JoinRequest request;
    int first = 0;
    request.parts = CurrentRunParts(&first);
    // The time playing when the command was given.
    const std::uint64_t atMs = CurrentRunMs(first);
    // The whole run's length, which bounds the end of the clip.
    std::uint64_t runMs = 0;
    for (int index = first; index < first + static_cast<int>(request.parts.size()); ++index) {
        runMs += m_catalog.Files()[index].info.lengthMs;
    }
    SpanDialog dialog(
        this, {LoadUiString(StringId::SaveClipItem), LoadUiString(StringId::ClipSecondsBefore),
               LoadUiString(StringId::ClipSecondsAfter), kClipSecondsBefore, kClipSecondsAfter});
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::uint64_t beforeMs = std::uint64_t{1000} * dialog.SecondsBefore();
    const std::uint64_t afterMs = std::uint64_t{1000} * dialog.SecondsAfter();
    // The span is clamped to the run: the start stops at 0 rather than letting the unsigned
    // subtraction wrap, and the end stops at runMs. Example: at 40000 ms with 60 s before and 30 s
    // after, the span is 0 to 70000 ms.
    request.span = RunSpan{atMs > beforeMs ? atMs - beforeMs : 0, std::min(atMs + afterMs, runMs)};
    // The suggested name carries the clip's own start: the run's start time plus fromMs in whole
    // seconds.
    const std::int64_t startTime = m_catalog.Files()[first].info.startTime +
                                   static_cast<std::int64_t>(request.span->fromMs / 1000);
    const QString path = AskVideoPath(this, LoadUiString(StringId::SaveClipItem),
                                      SuggestedVideoPath("Clip", startTime));
    if (path.isEmpty()) {
        return;
    }
    request.output = path.toStdString();
    WriteRunVideo(std::move(request), StringId::SaveClipItem);
}

void MainWindow::WriteRunVideo(JoinRequest request, StringId caption) {
    // The request is moved into the job, so the path is copied out first for the texts shown when
    // the job ends.
    const QString path = QString::fromStdString(request.output);
    StartWritingJob(
        [request = std::move(request)](const BytesProgress& progress,
                                       const std::atomic<bool>* stop) {
            // The join's byte counts are passed on as the job's progress; an empty optional means
            // success, otherwise the join's error text is returned.
            const JoinResult result = JoinRecordings(
                request,
                [&](const JoinProgress& join) { progress(join.doneBytes, join.totalBytes); }, stop);
            return result.ok ? std::optional<std::string>() : result.error;
        },
        {FormatUiString(StringId::VideoSaved, {}, path),
         FormatUiString(StringId::VideoFailed, {}, path), LoadUiString(caption)});
}

void MainWindow::StartWritingJob(
    std::function<std::optional<std::string>(const BytesProgress&, const std::atomic<bool>*)> write,
    WritingJobTexts texts) {
    // Shared by the work lambda, which stores write's result, and the last lambda, which reads it
    // to choose the message.
    auto failure = std::make_shared<std::optional<std::string>>();
    m_statusBoard->SetProgress(0);
    m_jobs.Start(
        [this, failure, write = std::move(write)] {
            *failure = write(
                [this](std::uint64_t doneBytes, std::uint64_t totalBytes) {
                    // A total of 0 reports nothing, which avoids dividing by zero; the percentage
                    // is capped at 100, so 450 of 400 bytes reports 100.
                    if (totalBytes > 0) {
                        m_jobs.ReportProgressAtPace(static_cast<int>(
                            std::min<std::uint64_t>(doneBytes * 100 / totalBytes, 100)));
                    }
                },
                &m_jobs.StopFlag());
        },
        [this](int percent) { m_statusBoard->SetProgress(percent); },
        [this, failure, texts = std::move(texts)] {
            m_statusBoard->HideBoard();
            // A window closing asks nothing more; what was stopped left nothing.
            if (m_jobs.StopRequested()) {
                return;
            }
            // An empty optional means the write succeeded.
            if (!failure->has_value()) {
                ShowMessageBox(this, {texts.saved, texts.caption, MessageBoxButtons::Ok,
                                      MessageBoxIcon::None});
                return;
            }
            ShowMessageBox(
                this, {texts.failed + QStringLiteral("\n\n") + QString::fromStdString(**failure),
                       LoadUiString(StringId::WarningCaption), MessageBoxButtons::Ok,
                       MessageBoxIcon::Exclamation});
        });
}

}  // namespace tavrel
