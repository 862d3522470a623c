/*
 * Draws the black position bar with coloured event marks beneath the inherited thumb, and turns
 * each reported drag position into a seek request.
 */
#include "positionslider.h"

#include <QPainter>

#include "edges.h"

namespace tavrel {

namespace {
constexpr int kMarkWidth = 3;
}  // namespace

PositionSlider::PositionSlider(QWidget* parent)
    : PaintedSlider(QColor(100, 250, 100), QColor(240, 0, 180), Release::MovesThumb, parent) {}

void PositionSlider::SetMarks(std::vector<Mark> marks) {
    // An equal list repaints nothing, so setting the same marks again costs no update.
    if (marks != m_marks) {
        m_marks = std::move(marks);
        update();
    }
}

void PositionSlider::DrawChannel(QPainter& painter) {
    painter.fillRect(rect(), Qt::black);
    // Inside the sunken edge, under the thumb.
    const QRect channel = ChannelRect();
    for (const Mark& mark : m_marks) {
        // A mark at 0.5 on a 200-pixel channel starting at 8 lands at x 108, the centre of a
        // 3-pixel stripe.
        const int x = channel.left() + static_cast<int>(mark.fraction * channel.width());
        painter.fillRect(x - kMarkWidth / 2, 2, kMarkWidth, height() - 4, mark.color);
    }
    DrawEdge(painter, rect(), EdgeStyle::Sunken);
}

void PositionSlider::ReportDrag(int position) {
    emit seekRequested(position);
}

}  // namespace tavrel
