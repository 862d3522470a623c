#include "mapview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include "mapbridge.h"
#include "qtsupport/qtprinters.h"
#include "qtsupport/runevents.h"
#include "qtsupport/screenshot.h"
#include "qtsupport/webpage.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

using test::Evaluate;
using test::RunEventsUntil;

// The page's own record of what it draws.
constexpr auto kState = R"(JSON.stringify({
    track: trackLine.getLatLngs().length,
    driven: drivenLine.getLatLngs().length,
    groups: groupLines.map(function (l) { return l.getLatLngs().length; }),
    groupIndex: groupIndex,
    marker: marker ? [marker.getLatLng().lat, marker.getLatLng().lng] : null,
    center: [map.getCenter().lat, map.getCenter().lng],
    zoom: map.getZoom()}))";

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.resize(640, 480);
        m_view.show();
        QObject::connect(&Bridge(), &MapBridge::callsPosted, &Bridge(),
                         [this](const QJsonArray& runs) { m_batches.append(runs); });
    }

    MapBridge& Bridge() { return *m_view.findChild<MapBridge*>(); }

    void Load(int mapType) {
        m_view.SetMapType(mapType);
        m_view.LoadMapPage();
        ASSERT_TRUE(RunEventsUntil([&] { return m_view.IsPageLoaded(); }, 30000));
    }

    // Ends the turn, so that the calls made in it reach the page together.
    void EndTurn() {
        const qsizetype before = m_batches.size();
        ASSERT_TRUE(RunEventsUntil([&] { return m_batches.size() > before; }, 5000));
    }

    QJsonObject State() {
        return QJsonDocument::fromJson(
                   Evaluate(m_view.page(), QString::fromUtf8(kState)).toString().toUtf8())
            .object();
    }

    static QString Text(const QJsonValue& value) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }

    MapView m_view;
    // The runs of calls the view has posted to its page, a turn's each.
    QList<QJsonArray> m_batches;
};

TEST_F(MapViewTest, DrawsWhatTheCatalogSays) {
    Load(0);
    QJsonObject start = State();
    EXPECT_EQ(Text(start[u"center"_s]), u"[35.6799,139.7708]"_s);
    EXPECT_EQ(start[u"zoom"_s].toInt(), 15);

    m_view.PlotPoint({25.1, 121.1});
    m_view.PlotPoint({25.2, 121.2});
    m_view.PlotPoint({25.3, 121.3});
    m_view.PlotDrivenPoint({25.1, 121.1});
    m_view.BeginRunTrack();
    m_view.PlotRunTrackPoint({25.1, 121.1});
    m_view.PlotRunTrackPoint({25.2, 121.2});
    m_view.EndRunTrack();
    m_view.BeginRunTrack();
    m_view.PlotRunTrackPoint({25.4, 121.4});
    m_view.EndRunTrack();
    m_view.MoveMarker({25.5, 121.5});
    EndTurn();
    QJsonObject state = State();
    EXPECT_EQ(state[u"track"_s].toInt(), 3);
    EXPECT_EQ(state[u"driven"_s].toInt(), 2);
    EXPECT_EQ(Text(state[u"groups"_s]), u"[2,1]"_s);
    EXPECT_EQ(state[u"groupIndex"_s].toInt(), 2);
    EXPECT_EQ(Text(state[u"marker"_s]), u"[25.5,121.5]"_s);
    EXPECT_EQ(Text(state[u"center"_s]), u"[25.5,121.5]"_s);

    // A call of the page that the catalog never makes.
    Evaluate(m_view.page(), u"pathdrived_plot_to_n(2), 0"_s);
    m_view.ClearRunTracks();
    m_view.ClearRecordingTrack();
    EndTurn();
    state = State();
    EXPECT_EQ(state[u"driven"_s].toInt(), 2);
    EXPECT_EQ(Text(state[u"groups"_s]), u"[]"_s);
    EXPECT_EQ(state[u"groupIndex"_s].toInt(), 0);
    EXPECT_EQ(state[u"track"_s].toInt(), 0);
    m_view.ClearDrivenPath();
    EndTurn();
    EXPECT_EQ(State()[u"driven"_s].toInt(), 0);

    // Without network the built-in world map is the base under the lines.
    EXPECT_GT(Evaluate(m_view.page(),
                       u"document.querySelectorAll('.leaflet-offlineBase-pane path').length"_s)
                  .toInt(),
              100);
}

// The map's warnings, as a user's report would carry them.
QStringList g_mapWarnings;

void KeepMapWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && qstrcmp(context.category, "tavrel.map") == 0) {
        g_mapWarnings.append(message);
    }
}

TEST_F(MapViewTest, ACallThatFailsInThePageLeavesTheOthersOfItsTurnDrawnAndIsLogged) {
    Load(0);
    Evaluate(m_view.page(), u"window.path_plot = function () { throw new Error('broken'); }, 0"_s);
    g_mapWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepMapWarnings);
    m_view.PlotDrivenPoint({25.1, 121.1});
    m_view.PlotPoint({25.1, 121.1});
    m_view.PlotDrivenPoint({25.2, 121.2});
    EndTurn();
    ASSERT_EQ(m_batches.size(), 1);
    EXPECT_EQ(State()[u"driven"_s].toInt(), 2);
    EXPECT_TRUE(
        RunEventsUntil([] { return g_mapWarnings.filter(u"Error: broken"_s).size() == 1; }, 5000))
        << g_mapWarnings.join(u'\n').toStdString();
    qInstallMessageHandler(previous);
}

TEST_F(MapViewTest, ChinaMapPageKeepsItsOwnRules) {
    Load(1);
    QJsonObject state = State();
    EXPECT_EQ(Text(state[u"center"_s]), u"[39.915,116.404]"_s);
    EXPECT_EQ(state[u"zoom"_s].toInt(), 16);
    EXPECT_TRUE(state[u"marker"_s].isNull());  // placed by the first movpos

    m_view.PlotPoint({39.9, 116.4});
    m_view.PlotPoint({39.91, 116.41});
    m_view.BeginRunTrack();
    m_view.PlotRunTrackPoint({39.92, 116.42});
    EndTurn();
    EXPECT_EQ(Text(State()[u"groups"_s]), u"[2]"_s);  // the track's
    m_view.EndRunTrack();
    m_view.MoveMarker({39.5, 116.5});
    EndTurn();
    state = State();
    EXPECT_EQ(Text(state[u"groups"_s]), u"[1]"_s);
    EXPECT_EQ(Text(state[u"marker"_s]), u"[39.5,116.5]"_s);

    // The eraser control clears the group lines.
    EXPECT_TRUE(Evaluate(m_view.page(), u"document.querySelector('.eraser').src"_s)
                    .toString()
                    .endsWith(u"/195"_s));
    Evaluate(m_view.page(), u"document.querySelector('.eraser').click(), 0"_s);
    EXPECT_EQ(Text(State()[u"groups"_s]), u"[]"_s);
}

TEST_F(MapViewTest, OneTurnsCallsReachThePageTogetherInTheirOrder) {
    Load(0);
    m_batches.clear();
    // The numbers stay numbers in a locale that writes decimal commas.
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    const QLocale locale;
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (int i = 0; i < 200; ++i) {
        m_view.PlotPoint({25 + i / 1000.0, 121});
    }
    m_view.ClearRecordingTrack();
    m_view.PlotPoint({25.3, 121.3});
    m_view.PlotPoint({25.0583333333, -121.5041666666});
    m_view.MoveMarker({25.1, 121});
    EndTurn();
    std::setlocale(LC_ALL, cLocale.c_str());
    QLocale::setDefault(locale);
    test::RunEventsFor(100);
    EXPECT_EQ(m_batches.size(), 1);
    EXPECT_EQ(Evaluate(m_view.page(),
                       u"JSON.stringify(trackLine.getLatLngs().map(function (p) {"
                       u" return [p.lat, p.lng]; }))"_s)
                  .toString(),
              u"[[25.3,121.3],[25.058333,-121.504167]]"_s);
    const QJsonObject state = State();
    EXPECT_EQ(state[u"driven"_s].toInt(), 1);
    EXPECT_EQ(Text(state[u"marker"_s]), u"[25.1,121]"_s);

    m_view.PlotPoint({25.4, 121});
    EndTurn();
    EXPECT_EQ(m_batches.size(), 2);
    EXPECT_EQ(State()[u"track"_s].toInt(), 3);
}

TEST_F(MapViewTest, CallsMadeBeforeThePageHasLoadedRunOnceItHas) {
    // The viewer started with a folder draws its first run while the page loads.
    m_view.ClearRunTracks();
    m_view.BeginRunTrack();
    m_view.PlotRunTrackPoint({25.1, 121.1});
    m_view.EndRunTrack();
    m_view.SetMapType(0);
    m_view.LoadMapPage();
    m_view.PlotPoint({25.1, 121.1});
    m_view.PlotPoint({25.2, 121.2});
    ASSERT_TRUE(RunEventsUntil([&] { return !m_batches.isEmpty(); }, 30000));
    test::RunEventsFor(100);
    EXPECT_EQ(m_batches.size(), 1);
    const QJsonObject state = State();
    EXPECT_EQ(Text(state[u"groups"_s]), u"[1]"_s);
    EXPECT_EQ(state[u"track"_s].toInt(), 2);
}

TEST_F(MapViewTest, ReloadingDropsTheCallsLeftForTheOldPageAndKeepsTheNewOnes) {
    Load(0);
    m_view.PlotPoint({25.1, 121.1});  // still waiting for the end of the turn
    m_view.LoadMapPage();
    m_view.PlotPoint({25.2, 121.2});
    m_view.PlotDrivenPoint({25.2, 121.2});
    // The page being replaced, ready for the calls of its own load too late.
    Bridge().PageReady(1);
    EXPECT_FALSE(m_view.IsPageLoaded());
    ASSERT_TRUE(RunEventsUntil([&] { return !m_batches.isEmpty(); }, 30000));
    ASSERT_TRUE(m_view.IsPageLoaded());
    const QJsonObject state = State();
    EXPECT_EQ(state[u"track"_s].toInt(), 1);
    EXPECT_EQ(state[u"driven"_s].toInt(), 1);
    test::RunEventsFor(100);
    ASSERT_EQ(m_batches.size(), 1);
    EXPECT_EQ(Text(m_batches.front()), uR"([["path_plot",1],["pathdrived_plot",1]])"_s);
}

TEST_F(MapViewTest, ALoadThatReplacesOneStillLoadingKeepsTheCallsMadeAfterIt) {
    // A map type applied while the page of the start is still loading.
    m_view.LoadMapPage();
    m_view.PlotPoint({25.1, 121.1});
    m_view.LoadMapPage();
    m_view.PlotPoint({25.2, 121.2});
    m_view.PlotPoint({25.3, 121.3});
    ASSERT_TRUE(RunEventsUntil([&] { return !m_batches.isEmpty(); }, 30000));
    EXPECT_EQ(State()[u"track"_s].toInt(), 2);
}

TEST_F(MapViewTest, APageThatDoesNotLoadIsLoggedAndTheNextLoadDrawsAgain) {
    g_mapWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepMapWarnings);
    m_view.load(QUrl(u"qrc:/html/no-such-page.html"_s));
    m_view.PlotPoint({25.1, 121.1});
    EXPECT_TRUE(
        RunEventsUntil([] { return g_mapWarnings.filter(u"did not load"_s).size() == 1; }, 30000));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(m_view.IsPageLoaded());
    m_view.PlotPoint({25.1, 121.1});  // nowhere to draw it

    m_view.LoadMapPage();
    m_view.PlotPoint({25.2, 121.2});
    ASSERT_TRUE(RunEventsUntil([&] { return !m_batches.isEmpty(); }, 30000));
    EXPECT_EQ(State()[u"track"_s].toInt(), 1);
}

// Stands in for the public tile server on the loopback interface: every
// tile is the same square of one colour. That server keeps street tiles
// fresh for as little as three hours, then lets them be shown for a week
// while they are asked for again (stale-while-revalidate); these are fresh
// for a second only, so that the test sees them stale, as a driver mostly
// will.
class TileServer {
public:
    static constexpr QRgb kColour = qRgb(255, 0, 255);

    TileServer() {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(kColour);
        QBuffer png(&m_tile);
        png.open(QIODevice::WriteOnly);
        tile.save(&png, "PNG");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
    }

    bool Listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 Port() const { return m_server.serverPort(); }
    void Close() { m_server.close(); }
    int Requests() const { return m_requests; }

private:
    void Accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_received[socket] += socket->readAll();
                if (!m_received[socket].contains("\r\n\r\n")) {
                    return;
                }
                m_received.remove(socket);
                ++m_requests;
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                    "Cache-Control: max-age=1, stale-while-revalidate=604800\r\n"
                    "Connection: close\r\nContent-Length: " +
                    QByteArray::number(m_tile.size()) + "\r\n\r\n" + m_tile);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    QByteArray m_tile;
    QHash<QTcpSocket*, QByteArray> m_received;
    int m_requests = 0;
};

// Sends the page's tile requests to the stand-in server.
class TileRedirect : public QWebEngineUrlRequestInterceptor {
public:
    explicit TileRedirect(quint16 port) : m_port(port) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        QUrl url = info.requestUrl();
        if (url.host() == u"tile.openstreetmap.org"_s) {
            url.setScheme(u"http"_s);
            url.setHost(u"127.0.0.1"_s);
            url.setPort(m_port);
            info.redirect(url);
        }
    }

private:
    quint16 m_port;
};

// The share of the map's pixels that show the stand-in server's tiles.
double TileShare(MapView& view) {
    const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    qsizetype tilePixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        tilePixels += std::count(line, line + picture.width(), TileServer::kColour);
    }
    return picture.isNull() ? 0.0
                            : static_cast<double>(tilePixels) / picture.width() / picture.height();
}

// Starts the map as the viewer does, with its tiles from the stand-in server.
class TiledMap {
public:
    explicit TiledMap(quint16 port) : m_redirect(port) {
        m_view.resize(400, 300);
        m_view.show();
        m_view.page()->profile()->setUrlRequestInterceptor(&m_redirect);
        m_view.LoadMapPage();
    }

    MapView& View() { return m_view; }

private:
    // Declared first, so that the view and its profile go before it.
    TileRedirect m_redirect;
    MapView m_view;
};

TEST(MapTileCache, TilesSeenOnceAreDrawnAgainAfterARestartWithoutNetwork) {
    // The test's main gives the process a temporary cache folder, which the
    // web engine is done with by the time it is removed; the map's own
    // folder in it starts empty here.
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    ASSERT_TRUE(cacheHome.startsWith(QDir::tempPath())) << cacheHome.toStdString();
    QDir(cacheHome + u"/tavrel/map"_s).removeRecursively();
    TileServer server;
    ASSERT_TRUE(server.Listen(0));
    const quint16 port = server.Port();
    {
        TiledMap online(port);
        EXPECT_TRUE(
            online.View().page()->profile()->cachePath().startsWith(cacheHome + u"/tavrel/map"_s));
        // The map's view is covered by tiles once they have come and faded in,
        // all but its controls.
        EXPECT_TRUE(RunEventsUntil([&] { return TileShare(online.View()) > 0.8; }, 30000))
            << TileShare(online.View());
        EXPECT_GT(server.Requests(), 0);
    }
    server.Close();
    test::RunEventsFor(1500);  // the tiles grow stale
    EXPECT_FALSE(QDir(cacheHome + u"/tavrel/map"_s).isEmpty());

    // A new profile on the same folder, as after a restart, and no server.
    TiledMap offline(port);
    EXPECT_TRUE(RunEventsUntil([&] { return TileShare(offline.View()) > 0.8; }, 30000))
        << TileShare(offline.View());
    test::KeepScreenshot(offline.View().grab().toImage(), u"map-tiles-offline"_s);
    // A place never seen has no tiles to show: the built-in world map.
    ASSERT_TRUE(RunEventsUntil([&] { return offline.View().IsPageLoaded(); }, 30000));
    Evaluate(offline.View().page(), u"map.setView([-33.9, 18.4], 15, {animate: false}), 0"_s);
    test::RunEventsFor(3000);
    EXPECT_LT(TileShare(offline.View()), 0.01);
}

}  // namespace
}  // namespace tavrel
