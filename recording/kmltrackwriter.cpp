/*
 * Writes a KML track: EscapeXmlText turns arbitrary bytes into text that XML can hold, decoding
 * UTF-8 one sequence at a time, and KmlTrackWriter gathers header, points and footer in m_pending
 * and hands them to m_file in large writes. Calls go Create, WriteHeader, WritePoint as often as
 * needed, then WriteFooterAndClose. After a failed Create every write is dropped and the close
 * returns false.
 */
#include "kmltrackwriter.h"

#include "decimaltext.h"

namespace tavrel {

namespace {

// Length of the well-formed UTF-8 sequence at text[at], or of the longest
// prefix of one that is cut short (at least 1) with `valid` false. Overlong
// forms, surrogates and values past U+10FFFF are not well-formed.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at, char32_t& value, bool& valid) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    valid = false;
    // An ASCII byte is its own value and is always well-formed.
    if (lead < 0x80) {
        value = lead;
        valid = true;
        return 1;
    }
    std::size_t length = 0;
    // The first continuation byte's range is narrowed for E0 (overlong forms), ED (surrogates), F0
    // (overlong) and F4 (past U+10FFFF); later ones take the full 0x80 to 0xBF.
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        lower = lead == 0xE0 ? 0xA0 : 0x80;
        upper = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        lower = lead == 0xF0 ? 0x90 : 0x80;
        upper = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence and count as one
        // bad byte.
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || byte(at + i) < lower || byte(at + i) > upper) {
            // Returning i skips only the lead and its good continuation bytes: for E2 82 41 the
            // result is 2, and 41 is read next as 'A'.
            return i;
        }
        // Each continuation adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (byte(at + i) & 0x3F);
        lower = 0x80;
        upper = 0xBF;
    }
    valid = true;
    return length;
}

// Control characters (C0 but the tab, DEL, C1) say nothing in a name and
// most cannot stand in XML at all.
bool IsDroppedControl(char32_t c) {
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

// Well-formed in UTF-8 yet not XML characters.
bool IsNonCharacter(char32_t c) {
    return c == 0xFFFE || c == 0xFFFF;
}

constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string EscapeXmlText(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t value = 0;
        bool valid = false;
        const std::size_t length = Utf8SequenceAt(text, at, value, valid);
        // One replacement character stands for a whole bad or cut sequence, not for each of its
        // bytes.
        if (!valid || IsNonCharacter(value)) {
            escaped += kReplacementCharacter;
        } else if (IsDroppedControl(value)) {
            // left out
        } else if (value == '&') {
            escaped += "&amp;";
        } else if (value == '<') {
            escaped += "&lt;";
        } else if (value == '>') {
            escaped += "&gt;";
        } else {
            // A well-formed character is copied as its own bytes, not re-encoded.
            escaped.append(text, at, length);
        }
        at += length;
    }
    return escaped;
}

namespace {

// Points are gathered into writes of this size rather than one call each.
constexpr std::size_t kWriteChunk = 64 * 1024;

}  // namespace

bool KmlTrackWriter::Create(const std::string& path) {
    // Clearing drops anything left from an earlier file.
    m_pending.clear();
    m_open = m_file.Open(path);
    return m_open;
}

void KmlTrackWriter::Write(const std::string& text) {
    if (!m_open) {
        return;
    }
    m_pending += text;
    // Text is handed on only once the buffer reaches the chunk size; the tail waits for
    // WriteFooterAndClose.
    if (m_pending.size() >= kWriteChunk) {
        m_file.Write(m_pending);
        m_pending.clear();
    }
}

void KmlTrackWriter::WriteHeader(const std::string& title, const std::string& description,
                                 const std::string& pathText) {
    Write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "  <Document>\n"
        "    <name>" +
        EscapeXmlText(title) +
        "</name>\n"
        "\t<description>" +
        EscapeXmlText(description) +
        "</description>\n"
        "    <Style id=\"blueLine\">\n"
        "      <LineStyle>\n"
        "        <color>ffff0000</color>\n"
        "        <width>4</width>\n"
        "      </LineStyle>\n"
        "    </Style>\n"
        "    <Placemark>\n"
        "      <name>CAR PATH</name>\n"
        "      <description>GPS Path of Car DV " +
        EscapeXmlText(pathText) +
        "</description>\n"
        "      <styleUrl>#blueLine</styleUrl>\n"
        "      <LineString>\n"
        "        <altitudeMode>relative</altitudeMode>\n"
        "        <coordinates>\n");
}

void KmlTrackWriter::WritePoint(double latitude, double longitude, std::int32_t altitude) {
    // KML coordinates run longitude, latitude, altitude, one point per line.
    Write(FormatFixed6(longitude) + "," + FormatFixed6(latitude) + "," + std::to_string(altitude) +
          "\n");
}

bool KmlTrackWriter::WriteFooterAndClose() {
    if (!m_open) {
        return false;
    }
    Write(
        "\n"
        "        </coordinates>\n"
        "      </LineString>\n"
        "    </Placemark>\n"
        "  </Document>\n"
        "</kml>\n");
    // The last, partly filled chunk is written here whatever its size.
    m_file.Write(m_pending);
    m_pending.clear();
    m_open = false;
    // m_open is cleared first so later writes are dropped; the result is whether Commit succeeded.
    return m_file.Commit();
}

}  // namespace tavrel
