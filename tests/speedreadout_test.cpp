/*
 * Checks the SpeedReadout widget: its speed text right-aligned to three places and its unit label,
 * the blank drawing without a fix, the display in mph of a speed kept in km/h, and which mouse
 * events it keeps from its parent window.
 */
#include "speedreadout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QMouseEvent>

#include "qtsupport/qtprinters.h"
#include "qtsupport/widgetinput.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {
namespace {

TEST(SpeedReadoutTest, ShowsTheSpeedInThreePlacesAndBlanksWithoutAFix) {
    SpeedReadout readout;
    readout.resize(80, 40);
    EXPECT_EQ(readout.SpeedText(), u"  0"_s);
    EXPECT_EQ(readout.UnitText(), u"Km/h"_s);

    readout.SetSpeed(true, 5);
    EXPECT_EQ(readout.SpeedText(), u"  5"_s);
    // The blanked readout renders as nothing but this grey, so any other pixel is drawn speed or
    // unit.
    const auto notGrey = [](QColor c) { return c != QColor(64, 64, 64); };
    EXPECT_GT(test::CountPixels(test::RenderWidget(readout), notGrey), 100);

    readout.SetSpeed(false, 0);
    EXPECT_EQ(test::CountPixels(test::RenderWidget(readout), notGrey), 0);

    readout.SetSpeed(true, 65535);
    EXPECT_EQ(readout.SpeedText(), u"65535"_s);
}

// Mph is km/h times 10/16 cut down: 100 gives 62, 15 gives 9, 16 gives 10 and 65535 gives 40959;
// the km/h value is kept, so switching back shows 65535 again.
TEST(SpeedReadoutTest, InMilesPerHourShowsTenSixteenthsOfTheSpeedCutDown) {
    SpeedReadout readout;
    readout.SetSpeed(true, 100);
    readout.SetUnit(SpeedUnit::MilesPerHour);
    EXPECT_EQ(readout.SpeedText(), u" 62"_s) << "the speed given before shows in the new unit";
    EXPECT_EQ(readout.UnitText(), u"mph"_s);
    const std::pair<std::uint16_t, QString> cases[] = {
        {0, u"  0"_s}, {15, u"  9"_s}, {16, u" 10"_s}, {65535, u"40959"_s}};
    for (const auto& [kmh, shown] : cases) {
        readout.SetSpeed(true, kmh);
        EXPECT_EQ(readout.SpeedText(), shown) << kmh;
    }
    readout.SetUnit(SpeedUnit::KilometresPerHour);
    EXPECT_EQ(readout.SpeedText(), u"65535"_s);
    EXPECT_EQ(readout.UnitText(), u"Km/h"_s);
}

// The main window, which moves itself on a press of its surface and
// changes the display mode on a double click.
class Window : public QWidget {
public:
    // Types of the mouse events that reach the parent, in arrival order.
    std::vector<QEvent::Type> mouse;

protected:
    void mousePressEvent(QMouseEvent* event) override { mouse.push_back(event->type()); }
    void mouseReleaseEvent(QMouseEvent* event) override { mouse.push_back(event->type()); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { mouse.push_back(event->type()); }
};

TEST(SpeedReadoutTest, TakesTheLeftPressAndReleaseAndLeavesTheDoubleClickToTheWindow) {
    Window window;
    SpeedReadout readout(&window);
    readout.setGeometry(0, 0, 80, 40);
    const QPoint at(20, 20);

    test::Click(readout, at);
    // An empty log after the click means the readout kept what it received.
    EXPECT_TRUE(window.mouse.empty()) << "a press there must not move the window";

    test::SendMouse(readout, QEvent::MouseButtonDblClick, at);
    // The double click sent straight to the readout arrives at the window as its only event, so
    // the readout passed it on.
    EXPECT_EQ(window.mouse, std::vector<QEvent::Type>{QEvent::MouseButtonDblClick});
}

}  // namespace
}  // namespace tavrel
