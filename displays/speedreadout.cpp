#include "speedreadout.h"

#include <QMouseEvent>
#include <QPainter>

#include "focusframe.h"
#include "outlinedtext.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

const QColor kBackground(64, 64, 64);

// Right-aligned in three characters, so that the digits do not jump.
QString FormatSpeed(unsigned speed) {
    return QString::asprintf("%3u", speed);
}

}  // namespace

SpeedReadout::SpeedReadout(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallReadOutAccessibility();
    ShowSpeed();
}

void SpeedReadout::SetSpeed(bool visible, std::uint16_t speedKmh) {
    m_visible = visible;
    m_speedKmh = speedKmh;
    ShowSpeed();
}

void SpeedReadout::SetUnit(SpeedUnit unit) {
    m_unit = unit;
    ShowSpeed();
}

void SpeedReadout::ShowSpeed() {
    const bool miles = m_unit == SpeedUnit::MilesPerHour;
    m_speedText = FormatSpeed(miles ? MilesPerHour(m_speedKmh) : m_speedKmh);
    m_unitText = miles ? u"mph"_s : u"Km/h"_s;
    update();
}

QString SpeedReadout::AccessibleValue() const {
    return m_visible ? m_speedText.trimmed() + u' ' + m_unitText : QString();
}

void SpeedReadout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (m_visible) {
        DrawSpeedText(m_speedText, painter, 0, 10, 20);
        DrawSpeedText(m_unitText, painter, 40, 18, 12);
    }
    DrawFocusFrame(*this, painter);
}

// A left press on the window's surface starts moving the window: on the
// read-out it is taken, with its release, and does nothing.
void SpeedReadout::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void SpeedReadout::mouseReleaseEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

// The double click switches the unit, which the window keeps in its
// settings: it is the window's to do.
void SpeedReadout::mouseDoubleClickEvent(QMouseEvent* event) {
    event->ignore();
}

}  // namespace tavrel
