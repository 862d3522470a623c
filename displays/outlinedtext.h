#pragma once

#include <map>
#include <tuple>

#include <QImage>
#include <QPointF>
#include <QString>

class QFont;
class QPainter;

namespace tavrel {

// The large read-outs are drawn as glyph outlines: a light rim, a soft
// translucent halo four pixels wide and two stacked vertical gradients. The
// gradients are fixed to the surface, not to the text, and repeat down it, so
// a glyph's colours depend on the row it stands on. Each leaves the
// painter's antialiasing and smooth-scaling hints on.

// The model name in the top bar, at (50, 8).
void DrawTitleText(const QString& text, QPainter& painter, int emSize);
// The speed and its unit, with (x, y) the top-left of the text.
void DrawSpeedText(const QString& text, QPainter& painter, int x, int y, int emSize);
// The large counter on the video surface, at x = 10.
void DrawOverlayText(const QString& text, QPainter& painter, int y, int emSize);

// The large counter as DrawOverlayText draws it, for a surface that shows a
// new number many times a second while a folder is scanned. Stroking a
// glyph's outline at that size takes milliseconds, so each glyph is stroked
// once at each place it takes, into layers kept for the next numbers. For
// a painter that draws untransformed, on the thread that made the cache.
class OverlayTextCache {
public:
    void Draw(const QString& text, QPainter& painter, int y, int emSize);

private:
    // Where a glyph's layers lie on the surface, the coverage of its rim
    // and of its halo, and its filled shape.
    struct GlyphLayers {
        QPoint topLeft;
        QImage rim;
        QImage halo;
        QImage fill;
    };
    // The glyph, where it stands (x and baseline) and its size.
    using Key = std::tuple<char16_t, qreal, qreal, int>;

    const GlyphLayers& Layers(QChar glyph, QPointF at, const QFont& font, int emSize);

    std::map<Key, GlyphLayers> m_layers;
};

}  // namespace tavrel
