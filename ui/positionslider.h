#pragma once

#include <vector>

#include <QColor>

#include "paintedslider.h"

namespace tavrel {

// The playing position under the video: a black bar with a sunken border and
// a light-green thumb.
class PositionSlider : public PaintedSlider {
    Q_OBJECT

public:
    explicit PositionSlider(QWidget* parent = nullptr);

    // A mark on the bar at a place in the recording, 0 to 1: where an event
    // happened, in its kind's colour.
    struct Mark {
        double fraction;
        QColor color;
        bool operator==(const Mark&) const = default;
    };
    void SetMarks(std::vector<Mark> marks);
    const std::vector<Mark>& Marks() const { return m_marks; }

signals:
    // While the thumb is dragged and once when it is let go.
    void seekRequested(int position);

protected:
    void DrawChannel(QPainter& painter) override;
    void ReportDrag(int position) override;

private:
    std::vector<Mark> m_marks;
};

}  // namespace tavrel
