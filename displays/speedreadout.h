#pragma once

#include <cstdint>

#include <QString>
#include <QWidget>

#include "catalogviews.h"
#include "readoutaccessible.h"

namespace tavrel {

// How the speed read-out shows the speed it is given in km/h.
enum class SpeedUnit { KilometresPerHour, MilesPerHour };

// The speed at the playing position, in km/h or mph, as outlined text on the
// top bar's grey.
class SpeedReadout : public QWidget, public SpeedView, public ReadOutValue {
    Q_OBJECT

public:
    explicit SpeedReadout(QWidget* parent = nullptr);

    // `visible` false leaves only the background.
    void SetSpeed(bool visible, std::uint16_t speedKmh) override;

    // The speed given last is shown again in the new unit.
    void SetUnit(SpeedUnit unit);
    SpeedUnit Unit() const { return m_unit; }

    QString SpeedText() const { return m_speedText; }
    QString UnitText() const { return m_unitText; }
    bool IsValueVisible() const { return m_visible; }

    // The figure and its unit, "42 Km/h"; empty while blank.
    QString AccessibleValue() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowSpeed();

    std::uint16_t m_speedKmh = 0;
    SpeedUnit m_unit = SpeedUnit::KilometresPerHour;
    QString m_speedText;
    bool m_visible = true;
    QString m_unitText;
};

// The miles-per-hour figure of a speed in km/h: x 10 / 16, truncated.
constexpr unsigned MilesPerHour(std::uint16_t speedKmh) {
    return speedKmh * 10u / 16u;
}

}  // namespace tavrel
