// Drawing a run of 60 one-minute recordings at 5 GPS records a second (18,000
// points) on the map page through the catalog's track plotter: the time from
// the first call until the page has run them all and drawn a frame. The map
// view posts the calls of one turn to the page's bridge as data; the peer in
// the same run sends the same calls as the view did before, as one script
// that holds them as JSON text.
//     mapview_bench   (under an X server; as root set QTWEBENGINE_DISABLE_SANDBOX=1)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

#include "benchrun.h"
#include "decimaltext.h"
#include "mapbridge.h"
#include "mapview.h"
#include "recordingcatalog.h"
#include "trackplotter.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

constexpr int kRecordings = 60;
constexpr int kRepetitions = 7;

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Drawing a run ends with the marker's move to its first fix. The page
// counts the frames drawn after each move, whichever way the calls came.
void CountDrawnRuns(MapView& map) {
    map.page()->runJavaScript(
        u"var benchMove = movpos; var benchRuns = 0;"
        u"window.movpos = function (x, y, h) {"
        u"  benchMove(x, y, h);"
        u"  requestAnimationFrame(function () { benchRuns++; });"
        u"}; 0"_s);
}

// Waits until the page has drawn that many runs.
void WaitForDrawnRuns(MapView& map, int runs) {
    // One question at a time: each answer arrives before the next is asked,
    // so no answer outlives the variables it writes.
    int drawn = 0;
    while (drawn < runs) {
        bool answered = false;
        map.page()->runJavaScript(u"benchRuns"_s, [&](const QVariant& value) {
            drawn = value.toInt();
            answered = true;
        });
        WaitFor([&] { return answered; }, 120000);
    }
}

// The calls as the view sent them until now: one array per call, its numbers
// written with six decimals, parsed by the page as JSON and each run on its
// own guard.
QString ScriptOfCalls(const MapCalls& calls) {
    QString texts;
    std::size_t next = 0;
    for (const QJsonValue& value : calls.runs) {
        const QJsonArray run = value.toArray();
        const QString name = u"[\""_s + run.at(0).toString() + u'"';
        if (run.at(1).toInt() == 0) {
            texts += (texts.isEmpty() ? u""_s : u","_s) + name + u']';
        }
        for (int point = 0; point < run.at(1).toInt(); ++point, next += 2) {
            texts += (texts.isEmpty() ? u""_s : u","_s) + name + u',' +
                     QString::fromStdString(FormatFixed6(calls.coordinates[next])) + u',' +
                     QString::fromStdString(FormatFixed6(calls.coordinates[next + 1])) + u']';
        }
    }
    return u"JSON.parse('["_s + texts +
           u"]').forEach(function (call) {\n"
           u"    try { window[call[0]].apply(null, call.slice(1)); }\n"
           u"    catch (e) { console.error(String(e)); }\n"
           u"});\n"_s;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace
}  // namespace tavrel

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const std::filesystem::path folder = tavrel::bench::WriteRun(tavrel::kRecordings);

    tavrel::MapView map;
    map.resize(800, 600);
    map.show();
    map.LoadMapPage();
    if (!tavrel::WaitFor([&] { return map.IsPageLoaded(); }, 60000)) {
        std::fprintf(stderr, "the map page did not load\n");
        return 1;
    }
    tavrel::CountDrawnRuns(map);
    int posted = 0;
    QObject::connect(map.findChild<tavrel::MapBridge*>(), &tavrel::MapBridge::callsPosted,
                     &application, [&] { ++posted; });
    tavrel::RecordingCatalog catalog;
    catalog.InitCatalog(nullptr, nullptr, nullptr);
    catalog.FillFromFolder(folder.string());
    tavrel::TrackPlotter plotter(catalog);
    plotter.BindMap(&map);

    tavrel::MapCallBatch calls;
    tavrel::TrackPlotter callsPlotter(catalog);
    callsPlotter.BindMap(&calls);
    std::size_t runsOfCalls = 0;
    qsizetype scriptLength = 0;

    std::vector<double> bridged;
    std::vector<double> scripted;
    int drawnRuns = 0;
    for (int i = 0; i < tavrel::kRepetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int before = posted;
        plotter.ClearGroupTracks();
        plotter.PlotGroupTracks(0);
        tavrel::WaitFor([&] { return posted > before; }, 60000);
        tavrel::WaitForDrawnRuns(map, ++drawnRuns);
        bridged.push_back(timer.nsecsElapsed() / 1e6);

        // Each script differs from the ones before it, as the viewer's did
        // from run to run: the page's engine keeps the compiled code of a
        // script text it has seen, which would flatter every repetition
        // after the first.
        timer.restart();
        callsPlotter.ClearGroupTracks();
        callsPlotter.PlotGroupTracks(0);
        const tavrel::MapCalls recorded = calls.TakeCalls();
        runsOfCalls = recorded.runs.size();
        const QString script = tavrel::ScriptOfCalls(recorded) + u"// %1\n"_s.arg(i);
        scriptLength = script.size();
        map.page()->runJavaScript(script);
        tavrel::WaitForDrawnRuns(map, ++drawnRuns);
        scripted.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%lld runs of calls for %d recordings, script of %lld characters\n",
                static_cast<long long>(runsOfCalls), tavrel::kRecordings,
                static_cast<long long>(scriptLength));
    std::printf("calls as one script:  median %.0f ms (best %.0f, worst %.0f)\n",
                tavrel::Median(scripted), *std::min_element(scripted.begin(), scripted.end()),
                *std::max_element(scripted.begin(), scripted.end()));
    std::printf("the map view's bridge: median %.0f ms (best %.0f, worst %.0f)\n",
                tavrel::Median(bridged), *std::min_element(bridged.begin(), bridged.end()),
                *std::max_element(bridged.begin(), bridged.end()));
    std::printf("ratio: %.2fx\n", tavrel::Median(scripted) / tavrel::Median(bridged));
    // Every repetition in turn: the first of a process also pays for the
    // page's first drawing of lines.
    for (const auto& [name, values] : {std::pair{"calls as one script:", &scripted},
                                       std::pair{"the map view's bridge:", &bridged}}) {
        std::printf("%-22s", name);
        for (const double value : *values) {
            std::printf(" %.0f", value);
        }
        std::printf(" ms\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
