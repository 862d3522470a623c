#pragma once

#include <cstdint>
#include <string>

#include "telemetry.h"

namespace tavrel {

// What the catalog tells the windows around it. Each binding is optional:
// the catalog skips every update meant for a view that is not bound, so it
// runs the same under the viewer, the command-line tool and the tests.

// A list of the catalog's runs or of its recordings. The list reads its rows
// from the catalog itself (Groups(), FileRows(), Files()); the catalog only
// tells it when to read them again and which row has become current.
class CatalogRowsView {
public:
    virtual ~CatalogRowsView() = default;
    // The runs and recordings are about to be emptied, refilled or regrouped:
    // nothing is read from the catalog until RowsReset.
    virtual void RowsAboutToReset() = 0;
    virtual void RowsReset() = 0;
    // The current recording, and with it the current run, is another one
    // (or none). `bringIntoView` asks the list to scroll to it.
    virtual void CurrentChanged(bool bringIntoView) = 0;
    // The catalog is being destroyed: the list has no rows from now on and
    // never reads the catalog again (a window's lists may outlive its catalog).
    virtual void CatalogGone() = 0;
};

class GSensorGraphView {
public:
    virtual ~GSensorGraphView() = default;
    // Drops all samples, puts the cursor at 0 and asks for a repaint.
    virtual void ClearSamples() = 0;
    virtual void RepaintNow() = 0;
    // The G a raw value of 128 stands for, and the +/- range shown.
    virtual void SetScale(double fullScale, double range) = 0;
    virtual void AddSample(const GSensorSample& sample) = 0;
    virtual void SetSampleRate(double samplesPerMs) = 0;
    virtual void SetPosition(std::uint32_t playingMs) = 0;
    virtual void SetStopped(bool stopped) = 0;
};

// What the catalog draws on the map. Points are in decimal degrees; every
// call is drawn after the ones before it.
class TrackMap {
public:
    virtual ~TrackMap() = default;

    // The current recording's whole track.
    virtual void ClearRecordingTrack() = 0;
    virtual void PlotPoint(GeoPoint point) = 0;

    // The part of the current recording already driven.
    virtual void ClearDrivenPath() = 0;
    virtual void PlotDrivenPoint(GeoPoint point) = 0;

    // The tracks of the current run, one line per recording, each drawn
    // between a begin and an end.
    virtual void BeginRunTrack() = 0;
    virtual void PlotRunTrackPoint(GeoPoint point) = 0;
    virtual void EndRunTrack() = 0;
    virtual void ClearRunTracks() = 0;

    // Centres the map on the point, moves the marker there and extends the
    // driven line to it.
    virtual void MoveMarker(GeoPoint point) = 0;
};

class CompassView {
public:
    virtual ~CompassView() = default;
    virtual void SetHeading(int degrees) = 0;
    virtual void ShowNoHeading() = 0;
};

class SpeedView {
public:
    virtual ~SpeedView() = default;
    // `visible` false blanks the read-out.
    virtual void SetSpeed(bool visible, std::uint16_t speedKmh) = 0;
};

// The board that shows how far a copy has got.
class StatusBoardView {
public:
    virtual ~StatusBoardView() = default;
    // Shows the board with the percentage and repaints it at once.
    virtual void SetProgress(int percent) = 0;
    virtual void HideBoard() = 0;
    // Called every few megabytes of a copy between two steps of progress:
    // a large recording copies for minutes.
    virtual void CopyGoesOn() {}
    // How far a copy has got in bytes of the files it copies, every few
    // megabytes and after each file: a recording of gigabytes moves the
    // figure within itself. Its copy and its read-back count half each.
    virtual void SetProgressBytes(std::uint64_t /*doneBytes*/, std::uint64_t /*totalBytes*/) {}
    // Each file of a backup once it is done: whether its copy verified, and
    // a short English account (what the command-line tool prints).
    virtual void FileDone(const std::string& /*relativePath*/, bool /*verified*/,
                          const char* /*account*/) {}
};

// Questions the file operations put to the user.
class UserQuestions {
public:
    virtual ~UserQuestions() = default;
    // True when the existing file at `path` may be replaced.
    virtual bool ConfirmOverwrite(const std::string& path) = 0;
};

class VideoSurfaceView {
public:
    virtual ~VideoSurfaceView() = default;
    // Shows the number of files a running scan has examined, at once.
    virtual void ShowScanCounter(int count) = 0;
};

class CatalogOwner {
public:
    virtual ~CatalogOwner() = default;
    // Shows or hides the map panel after a scan.
    virtual void ApplyMapEnabled(bool on) = 0;
};

}  // namespace tavrel
