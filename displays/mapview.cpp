#include "mapview.h"

#include <utility>

#include <QStandardPaths>
#include <QWebEngineProfile>

#include "logging.h"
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

MapView::MapView(QWidget* parent) : QWebEngineView(parent), m_profile(CreateMapProfile(this)) {
    setPage(new SilentWebPage(m_profile, this));
    setContextMenuPolicy(Qt::NoContextMenu);
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(0);
    connect(&m_batchTimer, &QTimer::timeout, this, &MapView::RunQueuedScripts);
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_pageState = PageState::Loading; });
    connect(this, &QWebEngineView::loadFinished, this, &MapView::PageFinished);
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                qCWarning(lcMap) << "the map page's renderer ended:" << status << "exit code"
                                 << exitCode;
                m_queuedScripts.clear();
                m_pageState = PageState::Failed;
            });
}

MapView::~MapView() {
    delete page();
}

bool MapView::CreateInPlace(QWidget* placeholder) {
    QWidget* parent = placeholder != nullptr ? placeholder->parentWidget() : nullptr;
    if (parent == nullptr) {
        return false;
    }
    const QRect area = placeholder->geometry();
    delete placeholder;
    setParent(parent);
    setGeometry(area.adjusted(2, 2, -2, -2));
    raise();
    show();
    return true;
}

void MapView::LoadMapPage() {
    if (m_pageState != PageState::NotLoaded) {
        m_queuedScripts.clear();
    }
    m_pageState = PageState::Loading;
    // The China map page offers the same script calls; a user who chose it
    // gets it.
    load(PageUrl(m_mapType == 1 ? Page::ChinaMap : Page::Map));
}

void MapView::PageFinished(bool ok) {
    if (ok) {
        m_pageState = PageState::Loaded;
        m_batchTimer.start();
        return;
    }
    qCWarning(lcMap) << "the map page" << url().toString() << "did not load;"
                     << m_queuedScripts.size() << "calls dropped";
    m_queuedScripts.clear();
    m_pageState = PageState::Failed;
}

void MapView::WriteScript(std::string script) {
    if (m_pageState == PageState::Failed) {
        return;
    }
    m_queuedScripts.append(QString::fromStdString(script));
    if (m_pageState == PageState::Loaded && !m_batchTimer.isActive()) {
        m_batchTimer.start();
    }
}

void MapView::RunQueuedScripts() {
    if (m_pageState != PageState::Loaded || m_queuedScripts.isEmpty()) {
        return;
    }
    // The page's engine reads thousands of calls as data several times
    // faster than it compiles them as script, and a long run's tracks are
    // tens of thousands of calls. Every call the track writer makes is a
    // function's name with number literals, which read as JSON as they are:
    // "path_plot(25.1,121.1)" becomes ["path_plot",25.1,121.1]. Each call
    // runs on its own guard, as when each ran as a script of its own: one
    // that fails leaves the others drawn, and says why in the log.
    QString calls;
    for (const QString& script : std::as_const(m_queuedScripts)) {
        const qsizetype open = script.indexOf(u'(');
        const QStringView arguments = QStringView(script).sliced(open + 1).chopped(1).trimmed();
        calls += calls.isEmpty() ? u"[\""_s : u",[\""_s;
        calls += QStringView(script).first(open);
        calls += u'"';
        if (!arguments.isEmpty()) {
            calls += u',';
            calls += arguments;
        }
        calls += u']';
    }
    m_queuedScripts.clear();
    RunInPage(u"JSON.parse('["_s + calls +
              u"]').forEach(function (call) {\n"
              u"    try { window[call[0]].apply(null, call.slice(1)); }\n"
              u"    catch (e) { console.error(String(e)); }\n"
              u"});\n"_s);
}

void MapView::RunInPage(const QString& script) {
    page()->runJavaScript(script);
}

}  // namespace tavrel
