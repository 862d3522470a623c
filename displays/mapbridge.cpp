/*
 * Turns a batch of map calls into callsPosted's two arguments, the runs unchanged and the
 * coordinates as base64 of their raw double bytes.
 */
#include "mapbridge.h"

#include <QByteArray>

#include "mapcallbatch.h"

namespace tavrel {

void MapBridge::PostCalls(const MapCalls& calls) {
    // fromRawData wraps the doubles without copying them, so the bytes are only valid while calls
    // lives; toBase64 makes the copy that is emitted.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(calls.coordinates.data()),
                                static_cast<qsizetype>(calls.coordinates.size() * sizeof(double)));
    emit callsPosted(calls.runs, QString::fromLatin1(bytes.toBase64()));
}

void MapBridge::PageReady(int loadNumber) {
    emit pageConnected(loadNumber);
}

}  // namespace tavrel
