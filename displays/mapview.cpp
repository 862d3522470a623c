#include "mapview.h"

#include <QStandardPaths>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEngineProfile>

#include "logging.h"
#include "mapbridge.h"
#include "numberedresources.h"
#include "silentwebpage.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

// The tiles are the map's only downloads. 200 MB holds about ten thousand
// street-level tiles of 15 to 25 kB, the roads of several hundred kilometres
// of driving at every zoom the map offers there, which a driver's usual
// region fits in; the cache folder is the user's to clear, and Chromium drops
// the tiles used longest ago once the bound is reached.
constexpr int kTileCacheBytes = 200 * 1024 * 1024;

QWebEngineProfile* CreateMapProfile(QObject* parent) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/tavrel/map"_s;
    auto* profile = new QWebEngineProfile(u"map"_s, parent);
    profile->setCachePath(folder);
    // The pages keep nothing worth more than the tiles: whatever else the
    // browser stores goes to the cache folder as well, and cookies nowhere.
    profile->setPersistentStoragePath(folder + u"/storage"_s);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setHttpCacheMaximumSize(kTileCacheBytes);
    return profile;
}

}  // namespace

MapView::MapView(QWidget* parent)
    : QWebEngineView(parent), m_profile(CreateMapProfile(this)), m_bridge(new MapBridge(this)) {
    setPage(new SilentWebPage(m_profile, this));
    auto* channel = new QWebChannel(this);
    channel->registerObject(u"bridge"_s, m_bridge);
    page()->setWebChannel(channel);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(0);
    connect(&m_batchTimer, &QTimer::timeout, this, &MapView::PostCalls);
    connect(m_bridge, &MapBridge::pageConnected, this, &MapView::PageConnected);
    connect(this, &QWebEngineView::loadFinished, this, &MapView::PageFinished);
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                qCWarning(lcMap) << "the map page's renderer ended:" << status << "exit code"
                                 << exitCode;
                PageLost();
            });
}

MapView::~MapView() {
    delete page();
}

void MapView::LoadMapPage() {
    if (m_pageState != PageState::NotLoaded) {
        DropCalls();
    }
    m_pageState = PageState::Loading;
    // The China map page offers the same functions; a user who chose it gets
    // it.
    QUrl url = PageUrl(m_mapType == 1 ? Page::ChinaMap : Page::Map);
    url.setQuery(QUrlQuery{{u"load"_s, QString::number(++m_loadNumber)}});
    load(url);
}

void MapView::CallAdded() {
    if (m_pageState == PageState::Failed) {
        DropCalls();
    } else if (m_pageState == PageState::Loaded && !m_batchTimer.isActive()) {
        m_batchTimer.start();
    }
}

void MapView::PageFinished(bool ok) {
    if (!ok) {
        qCWarning(lcMap) << "the map page" << url().toString() << "did not load";
        PageLost();
    }
}

void MapView::PageConnected(int loadNumber) {
    if (loadNumber != m_loadNumber) {
        qCDebug(lcMap) << "the page of load" << loadNumber << "connected after load" << m_loadNumber
                       << "began";
        return;
    }
    m_pageState = PageState::Loaded;
    if (HasCalls()) {
        m_batchTimer.start();
    }
}

void MapView::PageLost() {
    if (HasCalls()) {
        qCWarning(lcMap) << "calls for the map page dropped";
    }
    DropCalls();
    m_pageState = PageState::Failed;
}

void MapView::PostCalls() {
    if (m_pageState == PageState::Loaded && HasCalls()) {
        m_bridge->PostCalls(TakeCalls());
    }
}

}  // namespace tavrel
