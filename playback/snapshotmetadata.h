#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QByteArray>

#include "telemetry.h"

namespace tavrel {

// Where and when a snapshot was taken, written into the picture as the tags
// photo programs read: an EXIF block in a JPEG, and the same block in a
// PNG's compressed text chunk ("Raw profile type exif").
//
// Two clocks meet here. The frame's date (DateTimeOriginal) is the camera's
// own clock: the recording's start as its wall-clock fields were read, plus
// the frame's time into the recording, given back as those same fields and
// without a time zone, since the camera records none. The GPS date and time
// stamps are the receiver's clock, which keeps UTC: they are the shown
// record's own date and time fields, written only when the record carries a
// date. The two may differ by the camera's time zone, as they do in the
// photos of any phone.
class SnapshotMetadata {
public:
    // recordingStart: calendar seconds of the recording's start, 0 when
    // unknown (the picture then carries no date); frameMs: the frame's time
    // into the recording.
    void SetFrameTime(std::int64_t recordingStart, std::int64_t frameMs);
    // The GPS record the displays show. One without a valid fix, or whose
    // position lies outside the world, gives no GPS tags.
    void SetFix(const GpsRecord& record);

    bool IsEmpty() const { return !m_frameTime && !m_fix; }

    // Adds the tags to a JPEG or PNG picture encoded in memory. False, with
    // the bytes left as they were, when the picture cannot be read or written
    // back.
    bool WriteInto(QByteArray& picture) const;

private:
    // "YYYY:MM:DD HH:MM:SS" as DateTimeOriginal holds it; empty without one.
    std::string FrameTimeText() const;

    struct FrameTime {
        std::int64_t seconds = 0;
        int milliseconds = 0;
    };
    struct Fix {
        GeoPoint position;
        GpsRecord record;
    };

    std::optional<FrameTime> m_frameTime;
    std::optional<Fix> m_fix;
};

}  // namespace tavrel
