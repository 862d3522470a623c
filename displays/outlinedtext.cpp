#include "outlinedtext.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

// Longer texts are cut: every read-out is a few characters long.
constexpr qsizetype kMaxTextLength = 127;
constexpr QRgb kRimColor = 0x9BD7D7D7;
constexpr qreal kRimWidth = 3.0;
constexpr int kHaloStrokes = 8;

struct OutlineStyle {
    QString family;
    QRgb halo;
    QRgb baseFrom;
    QRgb baseTo;
    QRgb highlightFrom;
    QRgb highlightTo;
    int highlightEndY;
};

// "Arial Black" has no metric twin among the free fonts: without it the
// title uses Arial at its heaviest weight rather than a path with no glyphs,
// which would leave the top bar without its name.
QFont StyleFont(const QString& family, int emSize) {
    QFont font(family);
    if (family == u"Arial Black"_s && !QFontDatabase::hasFamily(family)) {
        font = QFont(u"Arial"_s);
        font.setWeight(QFont::Black);
    }
    font.setPixelSize(std::max(1, emSize));
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// The three layers of the look, in the order they are laid down: the rim,
// the halo over it, and the filled glyphs over both.
void StrokeRim(const QPainterPath& path, QPainter& painter) {
    QPen rim(QColor::fromRgba(kRimColor), kRimWidth);
    rim.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(path, rim);
}

// Eight overlapping translucent strokes: darkest at the glyph's edge, fading
// out four pixels beyond it.
void StrokeHalo(const OutlineStyle& style, const QPainterPath& path, QPainter& painter) {
    for (int width = 1; width <= kHaloStrokes; ++width) {
        QPen halo(QColor::fromRgba(style.halo), width);
        halo.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, halo);
    }
}

void FillGlyphs(const OutlineStyle& style, const QPainterPath& path, QPainter& painter) {
    // The ramps blend colour and alpha each on their own, not premultiplied:
    // the title's white then dims to grey as it fades (128 rather than 240
    // at mid-ramp) and lets the blue show, and the speed's amber deepens to
    // red, instead of both staying washed out to the bottom of the glyphs.
    QLinearGradient base(0, 0, 0, 90);
    base.setColorAt(0, QColor::fromRgba(style.baseFrom));
    base.setColorAt(1, QColor::fromRgba(style.baseTo));
    base.setSpread(QGradient::RepeatSpread);
    base.setInterpolationMode(QGradient::ComponentInterpolation);
    QLinearGradient highlight(0, 10, 0, style.highlightEndY);
    highlight.setColorAt(0, QColor::fromRgba(style.highlightFrom));
    highlight.setColorAt(1, QColor::fromRgba(style.highlightTo));
    highlight.setSpread(QGradient::RepeatSpread);
    highlight.setInterpolationMode(QGradient::ComponentInterpolation);
    painter.fillPath(path, base);
    painter.fillPath(path, highlight);
}

void SetHints(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The baseline of each line of the text whose layout box's top-left is
// (x, y): each line starts one line lower.
QPointF LineOrigin(const QFontMetricsF& metrics, int x, int y, qsizetype line) {
    return {static_cast<qreal>(x), y + metrics.ascent() + line * metrics.lineSpacing()};
}

void DrawOutlinedText(const OutlineStyle& style, const QString& text, QPainter& painter, int x,
                      int y, int emSize) {
    SetHints(painter);
    const QFont font = StyleFont(style.family, emSize);
    const QFontMetricsF metrics(font);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const QStringList lines = text.left(kMaxTextLength).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        path.addText(LineOrigin(metrics, x, y, i), font, lines[i]);
    }
    if (path.isEmpty()) {
        return;
    }
    StrokeRim(path, painter);
    StrokeHalo(style, path, painter);
    FillGlyphs(style, path, painter);
}

// The counter stands at the surface's left.
constexpr int kOverlayX = 10;
const OutlineStyle kOverlay{u"Arial"_s, 0x500A96DC, 0xC81478F0, 0xFF1478F0,
                            0xFF50BCFA, 0x9650509B, 120};

// Each pixel of `into` at least as covered as the same pixel of `glyph`,
// placed at `offset` in it.
void RaiseCoverage(QImage& into, const QImage& glyph, QPoint offset) {
    for (int row = 0; row < glyph.height(); ++row) {
        const uchar* from = glyph.constScanLine(row);
        uchar* to = into.scanLine(row + offset.y()) + offset.x();
        for (int column = 0; column < glyph.width(); ++column) {
            to[column] = std::max(to[column], from[column]);
        }
    }
}

// A layer of one colour, as covered as `coverage` says; the colour's own
// alpha is in the coverage already.
QImage Coloured(const QImage& coverage, QRgb colour) {
    QImage layer(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < coverage.height(); ++row) {
        const uchar* alpha = coverage.constScanLine(row);
        auto* pixel = reinterpret_cast<QRgb*>(layer.scanLine(row));
        for (int column = 0; column < coverage.width(); ++column) {
            pixel[column] =
                qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha[column]));
        }
    }
    return layer;
}

// A cache holding this many glyph places or more is emptied before the next
// text: a counter's digits take a few dozen.
constexpr std::size_t kMostCachedGlyphs = 256;
// Room around a glyph's outline for the halo, the rim and the antialiasing.
constexpr qreal kLayerMargin = kHaloStrokes / 2.0 + kRimWidth + 1;

}  // namespace

void DrawTitleText(const QString& text, QPainter& painter, int emSize) {
    static const OutlineStyle kTitle{u"Arial Black"_s, 0x3E000202, 0xC80000F0, 0xFF1E78C3,
                                     0xFFFFFFFF,       0x0F010101, 60};
    DrawOutlinedText(kTitle, text, painter, 50, 8, emSize);
}

void DrawSpeedText(const QString& text, QPainter& painter, int x, int y, int emSize) {
    static const OutlineStyle kSpeed{u"Arial"_s, 0x50A05002, 0xC8BEDC18, 0xFFC37800,
                                     0xFFFFBC00, 0x96FF0101, 40};
    DrawOutlinedText(kSpeed, text, painter, x, y, emSize);
}

void DrawOverlayText(const QString& text, QPainter& painter, int y, int emSize) {
    DrawOutlinedText(kOverlay, text, painter, kOverlayX, y, emSize);
}

void OverlayTextCache::Draw(const QString& text, QPainter& painter, int y, int emSize) {
    SetHints(painter);
    const QFont font = StyleFont(kOverlay.family, emSize);
    const QFontMetricsF metrics(font);
    // Emptied before the glyphs are looked up, never while they are held.
    if (m_layers.size() >= kMostCachedGlyphs) {
        m_layers.clear();
    }
    // The glyphs where the whole text's outline would put them.
    std::vector<const GlyphLayers*> glyphs;
    QRect box;
    const QStringList lines = text.left(kMaxTextLength).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF origin = LineOrigin(metrics, kOverlayX, y, i);
        for (qsizetype k = 0; k < lines[i].size(); ++k) {
            const QChar glyph = lines[i][k];
            if (glyph.isSpace()) {
                continue;
            }
            const QPointF at(origin.x() + metrics.horizontalAdvance(lines[i].left(k)), origin.y());
            const GlyphLayers& layers = Layers(glyph, at, font, emSize);
            glyphs.push_back(&layers);
            box |= QRect(layers.topLeft, layers.fill.size());
        }
    }
    if (glyphs.empty()) {
        return;
    }
    // A stroke of the whole outline covers a pixel between two glyphs once,
    // as much as the nearer glyph's stroke does, not once for each glyph.
    for (const auto& [coverage, colour] :
         {std::pair{&GlyphLayers::rim, kRimColor}, std::pair{&GlyphLayers::halo, kOverlay.halo}}) {
        QImage covered(box.size(), QImage::Format_Alpha8);
        covered.fill(0);
        for (const GlyphLayers* glyph : glyphs) {
            RaiseCoverage(covered, glyph->*coverage, glyph->topLeft - box.topLeft());
        }
        painter.drawImage(box.topLeft(), Coloured(covered, colour));
    }
    // Glyphs do not overlap: their fills stack in any order.
    for (const GlyphLayers* glyph : glyphs) {
        painter.drawImage(glyph->topLeft, glyph->fill);
    }
}

const OverlayTextCache::GlyphLayers& OverlayTextCache::Layers(QChar glyph, QPointF at,
                                                              const QFont& font, int emSize) {
    const Key key{glyph.unicode(), at.x(), at.y(), emSize};
    if (const auto found = m_layers.find(key); found != m_layers.end()) {
        return found->second;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addText(at, font, QString(glyph));
    const QRect box = path.boundingRect()
                          .adjusted(-kLayerMargin, -kLayerMargin, kLayerMargin, kLayerMargin)
                          .toAlignedRect();
    // Drawn where the glyph stands on the surface: the gradients belong to
    // the surface's rows.
    const auto draw = [&](const std::function<void(QPainter&)>& strokes) {
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter layer(&image);
        SetHints(layer);
        layer.translate(-box.topLeft());
        strokes(layer);
        return image;
    };
    GlyphLayers layers;
    layers.topLeft = box.topLeft();
    layers.rim = draw([&](QPainter& layer) {
                     StrokeRim(path, layer);
                 }).convertToFormat(QImage::Format_Alpha8);
    layers.halo = draw([&](QPainter& layer) {
                      StrokeHalo(kOverlay, path, layer);
                  }).convertToFormat(QImage::Format_Alpha8);
    layers.fill = draw([&](QPainter& layer) { FillGlyphs(kOverlay, path, layer); });
    return m_layers.emplace(key, std::move(layers)).first->second;
}

}  // namespace tavrel
