#pragma once

#include <QTimer>
#include <QWebEngineView>

#include "mapcallbatch.h"

class QWebEngineProfile;

namespace tavrel {

class MapBridge;

// The web map beside the video: a built-in map page in an embedded browser,
// which draws what the catalog gives it. The calls of one turn of the event
// loop reach the page together as data, through the bridge object published
// to it, and calls made while the page loads wait for it. The map tiles it
// downloads are kept in a disk cache of bounded size under the user's cache
// folder ($XDG_CACHE_HOME/tavrel/map), so that places seen once are drawn
// again without network.
class MapView : public QWebEngineView, public MapCallBatch {
    Q_OBJECT

public:
    explicit MapView(QWidget* parent = nullptr);
    // The page goes before the profile it was made with.
    ~MapView() override;

    // 0 for the map page, 1 for the China map page; set before LoadMapPage.
    void SetMapType(int mapType) { m_mapType = mapType; }
    int MapType() const { return m_mapType; }
    // (Re)loads the page of the map type. Everything drawn is discarded, and
    // so are the calls still waiting for the page being replaced; the calls
    // made from now on wait for the new page.
    void LoadMapPage();
    // True once the page has loaded and listens to its bridge.
    bool IsPageLoaded() const { return m_pageState == PageState::Loaded; }

private:
    enum class PageState {
        NotLoaded,  // no page asked for yet: calls wait for the first one
        Loading,
        Loaded,
        Failed,  // no page to draw on until the next load
    };

    void CallAdded() override;
    void PageFinished(bool ok);
    void PageConnected(int loadNumber);
    void PageLost();
    void PostCalls();

    // The map's own browser profile: its disk cache keeps the tiles.
    QWebEngineProfile* m_profile = nullptr;
    MapBridge* m_bridge = nullptr;
    int m_mapType = 0;
    // Counts the loads; each page says which it came from when it connects,
    // so that a page being replaced never takes the calls of the next one.
    int m_loadNumber = 0;
    PageState m_pageState = PageState::NotLoaded;
    // Zero-time, single shot: fires once the turn that made the calls is over.
    QTimer m_batchTimer;
};

}  // namespace tavrel
