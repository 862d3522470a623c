// The run shown: its tracks on the map, and its events and statistics on the
// position slider, the G-sensor graph, the map, the run list's tooltip and
// the event list, all read off the window's thread.

#include <QAction>

#include "appsettings.h"
#include "eventlistdialog.h"
#include "gsensorgraph.h"
#include "mainwindow.h"
#include "mapview.h"
#include "positionslider.h"
#include "runeventtext.h"
#include "runlist.h"
#include "runmodel.h"
#include "speedreadout.h"

namespace tavrel {

// Clears the run's tracks and reads its events in the background, so the window stays responsive;
// the read result is applied only if no later ShowRun or ForgetRunEvents has bumped
// m_runEventsNumber in the meantime.
void MainWindow::ShowRun(int group) {
    m_tracks.ClearGroupTracks();
    DrawRunTracksWhenRead(group);

    ForgetRunEvents();
    const int number = m_runEventsNumber;
    std::vector<RunEventSource> sources;
    // An out-of-range group leaves the sources empty, but the read still runs and its empty result
    // is shown.
    if (group >= 0 && group < static_cast<int>(m_catalog.Groups().size())) {
        const RecordingGroup& run = m_catalog.Groups()[group];
        for (int index = run.first; index < run.first + run.count; ++index) {
            const RecordingEntry& entry = m_catalog.Files()[index];
            sources.push_back(
                {index, m_catalog.PathOf(index), entry.info, (entry.lockFlags & LOCK_EVENT) != 0});
        }
    }
    // The preset is copied into the task, so choosing another preset while the read runs does not
    // change this read.
    m_backgroundReader.Read<RunEvents>(
        [sources = std::move(sources), preset = *m_eventPreset] {
            return ReadRunEvents(sources, preset);
        },
        [this, number, group](const RunEvents& events) {
            // A stale result is dropped here; only the newest request's events reach the displays.
            if (number == m_runEventsNumber) {
                m_runEvents = events;
                m_runEventsGroup = group;
                ShowRunEvents();
            }
        });
}

void MainWindow::ForgetRunEvents() {
    // Bumping the number makes every read still under way stale, and group -1 tells
    // ShowRunStatistics that no result has come yet.
    ++m_runEventsNumber;
    m_runEvents = {};
    m_runEventsGroup = -1;
    ShowRunEvents();
}

void MainWindow::ShowRunEvents() {
    const std::vector<RunEvent>& events = m_runEvents.Events();
    m_mapView->ClearEventPins();
    std::vector<QString> recordingNames;
    // The recordingNames vector is built in step with events, one name per event, in the same
    // order.
    for (const RunEvent& event : events) {
        if (event.place) {
            m_mapView->PinEvent(event.kind, *event.place);
        }
        recordingNames.push_back(
            QString::fromStdString(m_catalog.Files()[event.recordingIndex].name));
    }
    m_eventModel.SetEvents(events, std::move(recordingNames));
    // Statistics and the current recording's marks are redrawn after every change of events,
    // including the empty set from ForgetRunEvents.
    ShowRunStatistics();
    ShowRecordingEvents();
}

void MainWindow::ShowRunStatistics() {
    const bool mph = m_speedReadout->Unit() == SpeedUnit::MilesPerHour;
    // The unit is passed to the model on every call, so a unit toggle from ToggleSpeedUnit reaches
    // the event list too.
    m_eventModel.SetSpeedInMph(mph);
    if (m_runEventsGroup == -1) {
        if (m_eventList != nullptr) {
            m_eventList->ShowReading();
        }
        return;
    }
    const QString statistics = RunStatisticsText(
        m_runEvents.Statistics(), static_cast<int>(m_runEvents.Events().size()), mph);
    m_runList->Model().SetRunStatistics(m_runEventsGroup, statistics);
    if (m_eventList != nullptr) {
        m_eventList->ShowStatistics(statistics);
    }
}

void MainWindow::ShowRecordingEvents() {
    const int current = m_catalog.CurrentFile();
    std::vector<PositionSlider::Mark> marks;
    std::vector<GSensorGraph::EventSpan> spans;
    // Only events of the recording now shown are marked; with no current file, the slider and
    // graph are cleared.
    if (current >= 0 && current < static_cast<int>(m_catalog.Files().size())) {
        const std::uint32_t lengthMs = m_catalog.Files()[current].info.lengthMs;
        for (const RunEvent& event : m_runEvents.Events()) {
            if (event.recordingIndex != current || lengthMs == 0) {
                continue;
            }
            const QColor color = RunEventColor(event.kind);
            // The mark is the peak as a fraction of the recording's length, capped at 1. For
            // example, a peak at 30000 ms of 60000 gives 0.5, and a peak at 70000 gives 1.0. A
            // zero length is skipped above, so there is no division by zero.
            marks.push_back({std::min(1.0, static_cast<double>(event.peakMs) / lengthMs), color});
            // A whole recording the camera locked is marked at its start only.
            if (event.kind != RunEventKind::LockedRecording) {
                spans.push_back({event.startMs, event.endMs, color});
            }
        }
    }
    m_positionSlider->SetMarks(std::move(marks));
    m_gsensorGraph->SetEventSpans(std::move(spans));
}

void MainWindow::ShowEventList() {
    if (m_eventList == nullptr) {
        // The dialog is made once and kept. Later calls only bring it to the front.
        m_eventList = new EventListDialog(m_eventModel, this);
        connect(m_eventList, &EventListDialog::eventChosen, this,
                [this](int row) { JumpToEvent(static_cast<std::size_t>(row)); });
        connect(m_eventList, &EventListDialog::presetChosen, this, &MainWindow::ChooseEventPreset);
        connect(m_eventList, &EventListDialog::evidenceAsked, this,
                &MainWindow::MakeEvidenceOfEvent);
        // The preset's index is its offset in kHarshEventPresets, so a pointer to the third
        // element gives 2.
        m_eventList->ShowPreset(static_cast<int>(m_eventPreset - kHarshEventPresets.data()));
        ShowRunStatistics();
    }
    m_eventList->show();
    m_eventList->raise();
    m_eventList->activateWindow();
}

void MainWindow::ChooseEventPreset(int preset) {
    // at() throws for an index outside the table.
    m_eventPreset = &kHarshEventPresets.at(static_cast<std::size_t>(preset));
    AppSettings::Instance().WriteEventPreset(*m_eventPreset);
    // With no recording shown, the preset is only stored; otherwise the shown run's events are
    // read again with it.
    if (m_catalog.CurrentFile() != -1) {
        ShowRun(m_catalog.GroupOfRecording(m_catalog.CurrentFile()));
    }
}

void MainWindow::StepEvent(bool forward) {
    const int current = m_catalog.CurrentFile();
    // Stepping waits until the events read include the current recording.
    if (current == -1 || !m_runEvents.HoldsRecording(current)) {
        return;
    }
    // Presses faster than the engine goes on from where the last one sent it.
    const RunPosition now{current, static_cast<std::uint32_t>(m_playback.IntendedTimeMs())};
    const std::optional<std::size_t> event =
        forward ? m_runEvents.NextEvent(now) : m_runEvents.PreviousEvent(now);
    if (event) {
        JumpToEvent(*event);
    }
}

void MainWindow::JumpToEvent(std::size_t event) {
    // A row beyond the events read, perhaps from a list built before a reread, is ignored.
    if (event >= m_runEvents.Events().size()) {
        return;
    }
    const RunPosition target = m_runEvents.JumpTarget(m_runEvents.Events()[event]);
    m_playback.PlayRecordingFrom(target.recordingIndex, target.ms);
    if (m_eventList != nullptr) {
        // Selects the event's row so the list follows jumps made by the step keys.
        m_eventList->List().setCurrentIndex(m_eventModel.index(static_cast<int>(event), 0));
    }
}

}  // namespace tavrel
