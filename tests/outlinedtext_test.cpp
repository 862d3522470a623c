#include "outlinedtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

QImage Surface() {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage SpeedTextAt(int y) {
    QImage image = Surface();
    QPainter painter(&image);
    DrawSpeedText(u"88"_s, painter, 10, y, 20);
    return image;
}

// The largest difference of any channel of any pixel.
int Difference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

// How many pixels differ by more than `by` in any channel.
int PixelsDiffering(const QImage& a, const QImage& b, int by) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            count += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q))}) > by
                         ? 1
                         : 0;
        }
    }
    return count;
}

// Where anything was drawn.
QRect Inked(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST(OutlinedTextTest, AnEmptyTextDrawsNothing) {
    QImage image = Surface();
    QPainter painter(&image);
    DrawTitleText(QString(), painter, 18);
    DrawSpeedText(QString(), painter, 0, 10, 20);
    DrawOverlayText(QString(), painter, 10, 72);
    painter.end();
    EXPECT_TRUE(Inked(image).isEmpty());
}

TEST(OutlinedTextTest, TheGradientsBelongToTheSurfaceAndRepeatDownIt) {
    const QImage at10 = SpeedTextAt(10);
    const QRect box = Inked(at10);
    ASSERT_FALSE(box.isEmpty());
    // 90 rows is one period of the base ramp and three of the 30-row
    // highlight ramp: the text looks the same there...
    EXPECT_LE(Difference(SpeedTextAt(100).copy(box.translated(0, 90)), at10.copy(box)), 2);
    // ...and clearly different half-way.
    EXPECT_GT(Difference(SpeedTextAt(55).copy(box.translated(0, 45)), at10.copy(box)), 40);
}

TEST(OutlinedTextTest, TheHaloReachesFourPixelsBeyondTheGlyphs) {
    QImage plain = Surface();
    {
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font(u"Arial"_s);
        font.setPixelSize(20);
        QPainterPath path;
        path.addText(QPointF(50, 50 + QFontMetricsF(font).ascent()), font, u"8"_s);
        painter.fillPath(path, Qt::black);
    }
    QImage outlined = Surface();
    {
        QPainter painter(&outlined);
        DrawSpeedText(u"8"_s, painter, 50, 50, 20);
    }
    const QRect glyph = Inked(plain);
    const QRect drawn = Inked(outlined);
    for (const int grown : {glyph.left() - drawn.left(), drawn.right() - glyph.right(),
                            glyph.top() - drawn.top(), drawn.bottom() - glyph.bottom()}) {
        EXPECT_GE(grown, 3);
        EXPECT_LE(grown, 5);
    }
}

QImage Drawn(const std::function<void(QPainter&)>& draw) {
    QImage image(1000, 140, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    draw(painter);
    return image;
}

TEST(OutlinedTextTest, TheCachedCounterLooksLikeTheWholeOutline) {
    OverlayTextCache cache;
    // New glyphs, glyphs met before at other places, and all of them again.
    for (const QString& number : {u"1"_s, u"2000"_s, u"1234567"_s, u"7654321"_s, u"2000"_s}) {
        SCOPED_TRACE(number.toStdString());
        const QString text = number + u"\n"_s;
        const QImage whole = Drawn([&](QPainter& p) { DrawOverlayText(text, p, 10, 72); });
        const QImage cached = Drawn([&](QPainter& p) { cache.Draw(text, p, 10, 72); });
        // Layers laid down whole round each channel once more than strokes
        // laid down one by one, and where two glyphs' halos meet the nearer
        // one's stands for both: a few pixels of the seams differ a little.
        // A glyph out of place differs by far more, and in hundreds.
        EXPECT_LE(Difference(cached, whole), 32);
        EXPECT_LE(PixelsDiffering(cached, whole, 4), 4 * number.size());
    }
}

TEST(OutlinedTextTest, ACacheFilledAndEmptiedDrawsAsAFreshOne) {
    OverlayTextCache used;
    // Lines of new glyph places, enough to fill the cache past its bound
    // and have it emptied on the way.
    const QString manyDigits = u"0123456789"_s.repeated(12) + u"\n"_s;
    for (const int y : {10, 40, 70, 100}) {
        SCOPED_TRACE(y);
        OverlayTextCache fresh;
        EXPECT_EQ(Difference(Drawn([&](QPainter& p) { used.Draw(manyDigits, p, y, 14); }),
                             Drawn([&](QPainter& p) { fresh.Draw(manyDigits, p, y, 14); })),
                  0);
    }
}

}  // namespace
}  // namespace tavrel
