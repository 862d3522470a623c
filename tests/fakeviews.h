#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogviews.h"
#include "decimaltext.h"

namespace tavrel::test {

// Every binding of the catalog, recording what it is told in one log, in
// order, so tests can check both the calls and their sequence.
class CallLog {
public:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    const std::vector<std::string>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
};

// A list of runs or recordings: logs each reset of its rows and each change
// of the current row ("runs reset", "recordings current shown"), and counts
// resets that were not announced first or announced twice.
class FakeRows : public CatalogRowsView {
public:
    FakeRows(CallLog* log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void RowsAboutToReset() override {
        unpairedResets += m_resetting ? 1 : 0;
        m_resetting = true;
    }
    void RowsReset() override {
        unpairedResets += m_resetting ? 0 : 1;
        m_resetting = false;
        m_log->Add(m_name + " reset");
    }
    void CurrentChanged(bool bringIntoView) override {
        m_log->Add(m_name + (bringIntoView ? " current shown" : " current"));
    }
    void CatalogGone() override { m_log->Add(m_name + " gone"); }

    int unpairedResets = 0;

private:
    CallLog* m_log;
    std::string m_name;
    bool m_resetting = false;
};

class FakeGraph : public GSensorGraphView {
public:
    explicit FakeGraph(CallLog* log) : m_log(log) {}
    void ClearSamples() override {
        samples.clear();
        m_log->Add("graph clear");
    }
    void RepaintNow() override { m_log->Add("graph repaint"); }
    void SetScale(double fullScale, double range) override {
        m_log->Add("graph scale " + std::to_string(static_cast<int>(fullScale)) + " " +
                   std::to_string(static_cast<int>(range)));
    }
    void AddSample(const GSensorSample& sample) override { samples.push_back(sample); }
    void SetSampleRate(double samplesPerMs) override {
        rate = samplesPerMs;
        m_log->Add("graph rate");
    }
    void SetPosition(std::uint32_t playingMs) override {
        m_log->Add("graph position " + std::to_string(playingMs));
    }
    void SetStopped(bool stopped) override {
        m_log->Add(stopped ? "graph stopped" : "graph running");
    }

    std::vector<GSensorSample> samples;
    double rate = 0;

private:
    CallLog* m_log;
};

// Logs each call by its name, points as "latitude,longitude" with six
// decimals, the precision the map is drawn with.
class FakeMap : public TrackMap {
public:
    explicit FakeMap(CallLog* log) : m_log(log) {}
    void ClearRecordingTrack() override { m_log->Add("ClearRecordingTrack"); }
    void PlotPoint(GeoPoint point) override { Add("PlotPoint", point); }
    void ClearDrivenPath() override { m_log->Add("ClearDrivenPath"); }
    void PlotDrivenPoint(GeoPoint point) override { Add("PlotDrivenPoint", point); }
    void BeginRunTrack() override { m_log->Add("BeginRunTrack"); }
    void PlotRunTrackPoint(GeoPoint point) override { Add("PlotRunTrackPoint", point); }
    void EndRunTrack() override { m_log->Add("EndRunTrack"); }
    void ClearRunTracks() override { m_log->Add("ClearRunTracks"); }
    void MoveMarker(GeoPoint point) override { Add("MoveMarker", point); }

private:
    void Add(const std::string& call, GeoPoint point) {
        m_log->Add(call + " " + FormatFixed6(point.latitude) + "," + FormatFixed6(point.longitude));
    }

    CallLog* m_log;
};

class FakeReadouts : public CompassView, public SpeedView {
public:
    explicit FakeReadouts(CallLog* log) : m_log(log) {}
    void SetHeading(int degrees) override { m_log->Add("heading " + std::to_string(degrees)); }
    void ShowNoHeading() override { m_log->Add("no heading"); }
    void SetSpeed(bool visible, std::uint16_t speedKmh) override {
        m_log->Add(visible ? "speed " + std::to_string(speedKmh) : std::string("no speed"));
    }

private:
    CallLog* m_log;
};

class FakeOwner : public CatalogOwner,
                  public StatusBoardView,
                  public UserQuestions,
                  public VideoSurfaceView {
public:
    explicit FakeOwner(CallLog* log) : m_log(log) {}
    void ApplyMapEnabled(bool on) override { m_log->Add(on ? "map on" : "map off"); }
    void SetProgress(int percent) override { m_log->Add("progress " + std::to_string(percent)); }
    void HideBoard() override { m_log->Add("board hidden"); }
    // Bytes are noted apart from the log, which keeps the steps of files.
    void SetProgressBytes(std::uint64_t doneBytes, std::uint64_t totalBytes) override {
        bytes.push_back({doneBytes, totalBytes});
        if (onProgressBytes) {
            onProgressBytes(doneBytes);
        }
    }
    bool ConfirmOverwrite(const std::string& path) override {
        m_log->Add("overwrite? " + path);
        return overwriteAnswer;
    }
    void ShowScanCounter(int count) override { counters.push_back(count); }

    bool overwriteAnswer = false;
    std::vector<int> counters;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> bytes;  // done, total
    std::function<void(std::uint64_t doneBytes)> onProgressBytes;

private:
    CallLog* m_log;
};

}  // namespace tavrel::test
