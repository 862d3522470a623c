#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>

namespace tavrel {

struct MapCalls;

// The one object of the program that the map page reaches, published to it
// as "bridge": the program posts the page's calls to it as data, and the page
// says when it is ready for them.
class MapBridge : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Posts the calls for the page to make in their order.
    void PostCalls(const MapCalls& calls);

    // Called by the page once it listens to callsPosted, with the load
    // number its address carries.
    Q_INVOKABLE void PageReady(int loadNumber);

signals:
    // The runs of MapCalls, and the coordinates of their points as the bytes
    // of an array of doubles in base64. The channel carries JSON and turns
    // each number of a list into it on its own: for the 36,000 numbers of a
    // long run that took 20 to 60 ms, their bytes take 2 to 6. The doubles
    // arrive exactly as they left.
    void callsPosted(const QJsonArray& runs, const QString& coordinates);
    void pageConnected(int loadNumber);
};

}  // namespace tavrel
