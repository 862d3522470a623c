/*
 * Renders a two-page A4 evidence report at 300 dpi from EvidenceFacts through Qt's PDF writer.
 * ReportLayout draws the sections top to bottom, keeping the vertical position m_y in device units
 * and converting points with Pt. Page one holds the title, incident rows and notes, the map
 * picture or a drawn track, and the span chart. Page two holds the event and recording tables and
 * the custody text, and each page ends with a footer. PdfEvidenceReportWriter returns a callable
 * that builds a writer and layout on each call and reports failure as a message, with an empty
 * string meaning success.
 */
#include "pdfevidencereport.h"

#include <algorithm>
#include <filesystem>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "reportpainting.h"
#include "reporttext.h"
#include "spanchart.h"
#include "trackdrawing.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

// One resolution serves both the writer and paintRectPixels, so m_page is measured in the
// painter's own device units.
constexpr int kResolutionDpi = 300;
// Write always draws exactly this many pages; the footer prints it as the page total.
constexpr int kPageCount = 2;

// Lays the report out from top to bottom, page by page, in points.
class ReportLayout {
public:
    // m_page starts at the origin and takes the paint rect's size, and m_y starts at 0, its top.
    ReportLayout(QPdfWriter& writer, QPainter& painter, const ReportText& text,
                 const EvidenceFacts& facts, const QImage& mapPicture)
        : m_writer(writer),
          m_painter(painter),
          m_text(text),
          m_facts(facts),
          m_mapPicture(mapPicture),
          m_unit(DeviceUnitsPerPoint(painter)),
          m_page(QPointF(0, 0), writer.pageLayout().paintRectPixels(kResolutionDpi).size()) {}

    // Each Write step draws at m_y and moves it down, so this order is the page order. After
    // newPage, m_y goes back to the top of the page.
    void Write() {
        WriteTitle();
        WriteIncident();
        WriteTrackAndChart();
        WriteFooter(1);
        m_writer.newPage();
        m_y = m_page.top();
        WriteEventsAndRecordings();
        WriteCustody();
        WriteFooter(2);
    }

private:
    double Pt(double points) const { return points * m_unit; }

    // Each call builds a fresh font; LineHeight measures whichever font was set last.
    void SetFont(double points, bool bold = false, const QString& family = u"Liberation Sans"_s) {
        QFont font(family);
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }

    double LineHeight() const {
        // The height is measured against the painter's device, so it is in the same units as m_y.
        return QFontMetricsF(m_painter.font(), m_painter.device()).height();
    }

    void WriteTitle() {
        SetFont(18, true);
        m_painter.setPen(Qt::black);
        const double height = LineHeight();
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), height),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           m_text.Text(StringId::EvidenceReportTitle));
        SetFont(9);
        m_painter.setPen(kMutedTextColor);
        // The program name goes into the same box as the title, right-aligned, so both sit on one
        // line of the title's height.
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), height),
                           Qt::AlignRight | Qt::AlignVCenter,
                           QString::fromStdString(m_facts.program));
        m_y += height + Pt(4);
        m_painter.setPen(QPen(kTrackColor, Pt(1.2)));
        m_painter.drawLine(QPointF(m_page.left(), m_y), QPointF(m_page.right(), m_y));
        m_y += Pt(10);
    }

    void WriteHeading(StringId id) {
        SetFont(11.5, true);
        m_painter.setPen(kTrackColor);
        const double height = LineHeight();
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), height),
                           Qt::AlignLeft | Qt::AlignVCenter, m_text.Text(id));
        m_y += height + Pt(3);
    }

    // A label in the left column and its value beside it.
    void WriteRow(const QString& label, const QString& value) {
        // The label column is a fixed 150 pt; the value starts there and takes the rest of the
        // width.
        SetFont(9.5);
        const double height = LineHeight() + Pt(2);
        m_painter.setPen(kMutedTextColor);
        m_painter.drawText(QRectF(m_page.left(), m_y, Pt(150), height),
                           Qt::AlignLeft | Qt::AlignVCenter, label);
        SetFont(9.5, true);
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRectF(m_page.left() + Pt(150), m_y, m_page.width() - Pt(150), height),
                           Qt::AlignLeft | Qt::AlignVCenter, value);
        m_y += height;
    }

    // A paragraph that wraps; `color` marks what a reader must not miss.
    void WriteParagraph(const QString& paragraph, const QColor& color = Qt::black,
                        double points = 9.5) {
        SetFont(points);
        m_painter.setPen(color);
        const QRectF box(m_page.left(), m_y, m_page.width(), m_page.bottom() - m_y);
        // The box is measured with the same wrap flag as it is drawn with. m_y advances by the
        // height the text actually takes, not by the box's height.
        const QRectF used = m_painter.boundingRect(box, Qt::TextWordWrap, paragraph);
        m_painter.drawText(box, Qt::TextWordWrap, paragraph);
        m_y += used.height() + Pt(2);
    }

    void WriteIncident() {
        WriteHeading(StringId::IncidentHeading);
        WriteRow(m_text.Text(StringId::UtcTimeLabel), m_text.UtcTime(m_facts.incidentTime));
        WriteRow(m_text.Text(StringId::LocalTimeLabel), m_text.LocalTime(m_facts.incidentTime));
        WriteRow(m_text.Text(StringId::PlaceLabel), m_text.Place(m_facts.incidentPlace));
        WriteRow(
            m_text.Text(StringId::EventSpeedColumn),
            m_text.Speed(m_facts.speedBeforeKmh) + u" / "_s + m_text.Speed(m_facts.speedAfterKmh));
        WriteRow(m_text.Text(StringId::EventPeakColumn), m_text.Force(m_facts.peakG));
        // The incident span is split into seconds before and after the incident. For example,
        // fromMs 0, toMs 30000 and incidentSpanMs 20000 print "20.0" and "10.0".
        const QString before =
            QString::number(static_cast<double>(m_facts.incidentSpanMs) / 1000, 'f', 1);
        const QString after = QString::number(
            static_cast<double>(m_facts.toMs - m_facts.fromMs - m_facts.incidentSpanMs) / 1000, 'f',
            1);
        WriteRow(m_text.Text(StringId::SpanLabel),
                 m_text.Format(StringId::SpanText, {before, after}));
        m_y += Pt(3);
        // Each note is drawn only for the flag that is set, in the incident colour.
        if (m_facts.cutShortAtRunStart) {
            WriteParagraph(m_text.Text(StringId::CutShortAtRunStartNote), kIncidentColor);
        }
        if (m_facts.cutShortAtRunEnd) {
            WriteParagraph(m_text.Text(StringId::CutShortAtRunEndNote), kIncidentColor);
        }
        if (m_facts.otherRunLeftOut) {
            WriteParagraph(m_text.Text(StringId::OtherRunLeftOutNote), kIncidentColor);
        }
        if (!m_facts.hasGps) {
            WriteParagraph(m_text.Text(StringId::NoGpsNote), kIncidentColor);
        }
        m_y += Pt(6);
    }

    void WriteTrackAndChart() {
        const double footer = Pt(24);
        // Without a map the chart takes some of its room.
        const double chartHeight = Pt(m_facts.hasGps ? 190 : 280);
        if (m_facts.hasGps) {
            WriteHeading(StringId::TrackHeading);
            // The map takes what is left between m_y and the footer once the chart, 34 pt and one
            // line are taken, and never less than 120 pt. LineHeight here measures the 11.5 pt
            // bold heading font just set, which stands for the chart heading's height.
            const double mapHeight =
                m_page.bottom() - footer - m_y - chartHeight - Pt(34) - LineHeight();
            const QRectF mapArea(m_page.left(), m_y, m_page.width(), std::max(mapHeight, Pt(120)));
            // Without a picture, the track is drawn from the facts. Otherwise the picture is
            // scaled to fit, keeps its aspect ratio, is centred and gets a thin frame.
            if (m_mapPicture.isNull()) {
                DrawTrack(m_painter, mapArea, m_facts);
            } else {
                const QSizeF picture =
                    QSizeF(m_mapPicture.size()).scaled(mapArea.size(), Qt::KeepAspectRatio);
                const QRectF target(
                    mapArea.center() - QPointF(picture.width(), picture.height()) / 2, picture);
                m_painter.drawImage(target, m_mapPicture);
                m_painter.setPen(QPen(kFrameColor, Pt(0.5)));
                m_painter.setBrush(Qt::NoBrush);
                m_painter.drawRect(target);
            }
            // m_y moves past the map area rather than the picture, so the chart's place does not
            // depend on the picture's shape.
            m_y = mapArea.bottom() + Pt(12);
        }
        WriteHeading(StringId::ChartHeading);
        DrawSpanChart(m_painter, QRectF(m_page.left(), m_y, m_page.width(), chartHeight), m_facts,
                      m_text);
        m_y += chartHeight;
    }

    // A table row in columns starting at the given offsets from the left.
    void WriteColumns(const std::vector<double>& offsets, const QStringList& cells, bool bold,
                      const QString& family = u"Liberation Sans"_s, double points = 9) {
        SetFont(points, bold, family);
        m_painter.setPen(bold ? kMutedTextColor : Qt::black);
        const double height = LineHeight() + Pt(2.5);
        // Cell i spans from offsets[i] to the next offset, or to the page's right edge for the
        // last cell, less a 4 pt gutter.
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const double left = m_page.left() + offsets[static_cast<std::size_t>(i)];
            const double right = static_cast<std::size_t>(i) + 1 < offsets.size()
                                     ? m_page.left() + offsets[static_cast<std::size_t>(i) + 1]
                                     : m_page.right();
            m_painter.drawText(QRectF(left, m_y, right - left - Pt(4), height),
                               Qt::AlignLeft | Qt::AlignVCenter, cells[i]);
        }
        m_y += height;
        // A bold row is the header: it is drawn muted and gets a rule below it.
        if (bold) {
            m_painter.setPen(QPen(kFrameColor, Pt(0.5)));
            m_painter.drawLine(QPointF(m_page.left(), m_y), QPointF(m_page.right(), m_y));
            m_y += Pt(1.5);
        }
    }

    double RowHeight(double points) {
        // The font is set as a side effect, so the height matches a WriteColumns row of the same
        // size in the default family.
        SetFont(points);
        return LineHeight() + Pt(2.5);
    }

    void WriteEventsAndRecordings() {
        const double rowHeight = RowHeight(9);
        const double footer = Pt(24);
        // The custody section and the headings take this much; the rest is
        // shared out so that both tables fit on this page.
        const double fixed = Pt(190);
        // rowsThatFit is the space between m_y and the footer, less the fixed part, in rows, and
        // at least 4.
        const auto rowsThatFit = static_cast<std::size_t>(
            std::max(4.0, (m_page.bottom() - footer - m_y - fixed) / rowHeight));
        // Events keep up to half the rows, but no more than there are events (at least 1);
        // recordings get the rest, and events then take what recordings leave. For example, 20
        // rows, 30 events and 5 recordings give 5 recording rows and 15 event rows.
        const std::size_t recordingRows = std::min(
            m_facts.recordings.size(),
            rowsThatFit - std::min<std::size_t>(rowsThatFit / 2,
                                                std::max<std::size_t>(m_facts.events.size(), 1)));
        const std::size_t eventRows = std::min(m_facts.events.size(), rowsThatFit - recordingRows);

        WriteHeading(StringId::SpanEventsHeading);
        const HarshEventPreset& preset = m_facts.preset;
        WriteParagraph(
            m_text.Format(
                StringId::PresetThresholdsText,
                {QString::fromUtf8(preset.name.data(), static_cast<qsizetype>(preset.name.size())),
                 QString::number(preset.brakingG), QString::number(preset.accelerationG),
                 QString::number(preset.corneringG), QString::number(preset.impactG),
                 QString::number(preset.minDurationMs)}),
            kMutedTextColor, 8.5);
        // With no events, a sentence replaces the table, and no note about more rows follows.
        if (m_facts.events.empty()) {
            WriteParagraph(m_text.Text(StringId::NoSpanEvents));
        } else {
            const std::vector<double> columns = {0, Pt(120), Pt(300), Pt(370)};
            WriteColumns(
                columns,
                {m_text.Text(StringId::UtcTimeLabel), m_text.Text(StringId::EventKindColumn),
                 m_text.Text(StringId::EventPeakColumn), m_text.Text(StringId::EventSpeedColumn)},
                true);
            for (std::size_t i = 0; i < eventRows; ++i) {
                const RunEvent& event = m_facts.events[i];
                // A locked-recording row shows only its time and kind; the peak and speed cells
                // stay blank.
                WriteColumns(
                    columns,
                    {m_text.UtcTime(event.peakTime), m_text.EventKind(event),
                     event.kind == RunEventKind::LockedRecording ? QString()
                                                                 : m_text.Force(event.peakG),
                     event.kind == RunEventKind::LockedRecording
                         ? QString()
                         : m_text.Speed(event.speedBeforeKmh) + u" / "_s +
                               m_text.Speed(event.speedAfterKmh)},
                    false);
            }
            // The count of events left out of the table is noted, pointing to data/events.json.
            WriteMoreNote(m_facts.events.size() - eventRows, u"data/events.json"_s);
        }
        m_y += Pt(10);

        WriteHeading(StringId::RecordingsHeading);
        const std::vector<double> columns = {0, Pt(95), Pt(150)};
        WriteColumns(columns,
                     {m_text.Text(StringId::FileNameColumn), m_text.Text(StringId::FileSizeColumn),
                      u"SHA-256"_s},
                     true);
        for (std::size_t i = 0; i < recordingRows; ++i) {
            const EvidenceRecording& recording = m_facts.recordings[i];
            WriteColumns(columns,
                         {QString::fromStdString(recording.name),
                          u"%1 MB"_s.arg(static_cast<double>(recording.sizeBytes) / 1e6, 0, 'f', 1),
                          QString::fromStdString(recording.sha256)},
                         false, u"Liberation Mono"_s, 8);
        }
        // The count of recordings left out is noted, pointing to manifest-sha256.txt.
        WriteMoreNote(m_facts.recordings.size() - recordingRows, u"manifest-sha256.txt"_s);
        m_y += Pt(10);
    }

    void WriteMoreNote(std::size_t more, const QString& where) {
        if (more > 0) {
            WriteParagraph(m_text.Format(StringId::MoreRowsNote, {QString::number(more), where}),
                           kMutedTextColor, 8.5);
        }
    }

    void WriteCustody() {
        WriteHeading(StringId::CustodyHeading);
        WriteParagraph(
            m_text.Format(StringId::CustodyText,
                          {QString::fromStdString(m_facts.madeBy), m_text.UtcTime(m_facts.madeAt),
                           QString::fromStdString(m_facts.program)}));
    }

    void WriteFooter(int page) {
        SetFont(8);
        m_painter.setPen(kMutedTextColor);
        // The footer takes the last 12 pt of the paint rect, inside the 24 pt that the page-one
        // and page-two layouts keep free above the bottom.
        const QRectF line(m_page.left(), m_page.bottom() - Pt(12), m_page.width(), Pt(12));
        QString title = m_text.Text(StringId::EvidenceReportTitle);
        // An incidentTime of 0 stands for unknown, so no time is added to the title then.
        if (m_facts.incidentTime != 0) {
            title += u" \u00b7 "_s + m_text.UtcTime(m_facts.incidentTime) + u" UTC"_s;
        }
        m_painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title);
        m_painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                           m_text.Format(StringId::PageOfPages,
                                         {QString::number(page), QString::number(kPageCount)}));
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    const ReportText& m_text;
    const EvidenceFacts& m_facts;
    const QImage& m_mapPicture;
    double m_unit;
    QRectF m_page;
    double m_y = 0;
};

}  // namespace

// The picture is moved into the callable and shared by every report it writes. Each call writes
// one report to `path`.
EvidenceReportWriter PdfEvidenceReportWriter(QImage mapPicture, LangId language) {
    return [mapPicture = std::move(mapPicture), language](const EvidenceFacts& facts,
                                                          const std::string& path) -> std::string {
        const ReportText text(language);
        const QString fileName = QString::fromStdString(path);
        {
            QPdfWriter writer(fileName);
            writer.setResolution(kResolutionDpi);
            // The margins are 16 mm left and right, 14 mm at the top and 12 mm at the bottom.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(16, 14, 16, 12), QPageLayout::Millimeter));
            writer.setTitle(text.Text(StringId::EvidenceReportTitle));
            writer.setCreator(QString::fromStdString(facts.program));
            QPainter painter;
            // If begin fails, nothing is drawn, and the size check below reports the failure.
            if (painter.begin(&writer)) {
                ReportLayout(writer, painter, text, facts, mapPicture).Write();
                painter.end();
            }
        }
        std::error_code error;
        // A missing file sets `error` and an empty file has size 0; both return the
        // ReportWriteFailed message naming the file.
        if (std::filesystem::file_size(path, error) == 0 || error) {
            return text.Format(StringId::ReportWriteFailed, {fileName}).toStdString();
        }
        return {};
    };
}

}  // namespace tavrel
