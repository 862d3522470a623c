// The window's keys, as users of video players expect them, the order the
// Tab key follows through the controls, and what assistive technologies read
// of each control.

#include <algorithm>
#include <functional>

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>

#include "compass.h"
#include "gsensorgraph.h"
#include "languagetable.h"
#include "mainwindow.h"
#include "mapview.h"
#include "picturebutton.h"
#include "pictureindicator.h"
#include "playbackrules.h"
#include "positionslider.h"
#include "recordinglist.h"
#include "runlist.h"
#include "speedreadout.h"
#include "statusboard.h"
#include "stringids.h"
#include "videoframe.h"
#include "videosurface.h"
#include "volumeslider.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

constexpr std::int64_t kShortSeekMs = 5'000;
constexpr std::int64_t kLongSeekMs = 30'000;
// A twentieth of the slider a press: 10 of the engine's 200.
constexpr int kVolumeStep = 5;

bool IsPlain(const QKeyEvent& key, Qt::Key which) {
    return key.key() == which && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void MainWindow::CreateKeys() {
    struct Key {
        const char* name;
        QList<QKeySequence> keys;
        const QWidget* control;
        // A held key repeats the seeks and the volume steps only: held
        // Space must not play and pause by turns.
        bool repeats;
        std::function<void()> command;
    };
    using Keys = QList<QKeySequence>;
    // The buttons are clicked, shown or hidden (in full screen), so that
    // their pictures and the commands agree as after a click of the mouse.
    const Key keys[] = {
        {"playPauseKey", Keys{Qt::Key_Space}, m_playButton, false,
         [this] { m_playButton->click(); }},
        // Enter is PLAY's wherever no list, button or read-out takes it.
        {"playKey", Keys{Qt::Key_Return, Qt::Key_Enter}, nullptr, false,
         [this] { m_playButton->click(); }},
        {"seekBackKey", Keys{Qt::Key_Left}, m_positionSlider, true,
         [this] { m_playback.SeekBy(-kShortSeekMs); }},
        {"seekForwardKey", Keys{Qt::Key_Right}, m_positionSlider, true,
         [this] { m_playback.SeekBy(kShortSeekMs); }},
        {"longSeekBackKey", Keys{Qt::SHIFT | Qt::Key_Left}, m_positionSlider, true,
         [this] { m_playback.SeekBy(-kLongSeekMs); }},
        {"longSeekForwardKey", Keys{Qt::SHIFT | Qt::Key_Right}, m_positionSlider, true,
         [this] { m_playback.SeekBy(kLongSeekMs); }},
        {"volumeUpKey", Keys{Qt::Key_Up}, m_volumeSlider, true,
         [this] { StepVolume(kVolumeStep); }},
        {"volumeDownKey", Keys{Qt::Key_Down}, m_volumeSlider, true,
         [this] { StepVolume(-kVolumeStep); }},
        {"muteKey", Keys{Qt::Key_M}, m_muteButton, false, [this] { m_muteButton->click(); }},
        {"rotateKey", Keys{Qt::Key_R}, m_rotateButton, false, [this] { m_playback.Rotate180(); }},
        {"fullScreenKey", Keys{Qt::Key_F, Qt::Key_F11}, m_videoSurface, false,
         [this] { ToggleFullScreen(); }},
        // Escape never closes the window nor stops playback.
        {"leaveFullScreenKey", Keys{Qt::Key_Escape}, m_videoSurface, false,
         [this] {
             if (m_fullScreen) {
                 ToggleFullScreen();
             }
         }},
        {"openKey", Keys{Qt::CTRL | Qt::Key_O}, m_openButton, false,
         [this] { m_openButton->click(); }},
        {"previousRecordingKey", Keys{Qt::Key_PageUp}, m_recordingList, false,
         [this] { m_playback.StartNeighbour(-1); }},
        {"nextRecordingKey", Keys{Qt::Key_PageDown}, m_recordingList, false,
         [this] { m_playback.StartNeighbour(1); }},
        {"nextEventKey", Keys{Qt::Key_N}, nullptr, false, [this] { StepEvent(true); }},
        {"previousEventKey", Keys{Qt::SHIFT | Qt::Key_N}, nullptr, false,
         [this] { StepEvent(false); }},
    };
    for (const Key& key : keys) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1StringView(key.name));
        action->setShortcuts(key.keys);
        // Whatever control has the focus, unless it keeps the key for itself
        // (FocusKeepsKey).
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(key.repeats);
        connect(action, &QAction::triggered, this, key.command);
        addAction(action);
        m_windowKeys.push_back({action, key.control});
    }
    m_nextEventAction = findChild<QAction*>(u"nextEventKey"_s);
    m_previousEventAction = findChild<QAction*>(u"previousEventKey"_s);
}

bool MainWindow::FocusKeepsKey(const QObject* focused, const QKeyEvent& key) const {
    // A list moves its current row with the arrows; the window still seeks
    // with Left and Right (the lists only scroll sideways with them) and
    // changes the recording with Page Up and Page Down.
    const bool enter = IsPlain(key, Qt::Key_Return) || IsPlain(key, Qt::Key_Enter);
    if ((focused == m_runList || focused == m_recordingList) &&
        (IsPlain(key, Qt::Key_Up) || IsPlain(key, Qt::Key_Down) || enter)) {
        return true;
    }
    // The read-out switches its unit with Enter, as a button Tab reached
    // is pressed by it.
    if (enter && (focused == m_speedReadout || (qobject_cast<const PictureButton*>(focused) &&
                                                testAttribute(Qt::WA_KeyboardFocusChange)))) {
        return true;
    }
    // Space presses the button the user reached with Tab, ticks the run and
    // switches the speed unit there, as Space does on every desktop. After a
    // click the focus shows no frame and Space plays and pauses.
    if (IsPlain(key, Qt::Key_Space) && testAttribute(Qt::WA_KeyboardFocusChange)) {
        return qobject_cast<const PictureButton*>(focused) != nullptr || focused == m_runList ||
               focused == m_speedReadout;
    }
    return false;
}

void MainWindow::WatchControls() {
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->installEventFilter(this);
    }
    // The rows take the clicks, not the lists around them.
    m_runList->viewport()->installEventFilter(this);
    m_recordingList->viewport()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A click ends keyboard navigation: the focus frame goes and Space
            // plays and pauses again.
            if (testAttribute(Qt::WA_KeyboardFocusChange)) {
                setAttribute(Qt::WA_KeyboardFocusChange, false);
                if (QWidget* focused = focusWidget()) {
                    focused->update();
                }
            }
            break;
        case QEvent::ShortcutOverride:
            if (FocusKeepsKey(watched, *static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            const bool enter = IsPlain(key, Qt::Key_Return) || IsPlain(key, Qt::Key_Enter);
            if (watched == m_speedReadout && (enter || IsPlain(key, Qt::Key_Space))) {
                ToggleSpeedUnit();
                return true;
            }
            // Enter presses the button Tab reached, as Space does; elsewhere it
            // is the window's play key.
            auto* button = qobject_cast<PictureButton*>(watched);
            if (button != nullptr && enter && testAttribute(Qt::WA_KeyboardFocusChange)) {
                button->click();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::SetFocusOrder() {
    // As the window reads: the top bar from left to right, the run list,
    // the right column from the top, then the bottom row from left to right.
    // The sliders take no focus (Left, Right, Up and Down move them), nor do
    // the video and the graph.
    m_speedReadout->setFocusPolicy(Qt::TabFocus);
    QWidget* const order[] = {
        m_speedReadout,   m_smallPresetButton, m_mediumPresetButton, m_largePresetButton,
        m_aboutButton,    m_minimiseButton,    m_maximiseButton,     m_closeButton,
        m_runList,        m_mapView,           m_recordingList,      m_openButton,
        m_snapshotButton, m_saveAsButton,      m_deleteButton,       m_slowerButton,
        m_stopButton,     m_playButton,        m_fasterButton,       m_muteButton,
        m_loopButton,     m_kmlButton,         m_mapToggleButton,    m_gsensorToggleButton,
        m_unlockButton,
    };
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    // The default button holds the focus at first, so every key is the
    // window's.
    m_playButton->setFocus();
}

QString MainWindow::KeyHint(const QWidget* control) const {
    QStringList names;
    for (const WindowKey& key : m_windowKeys) {
        if (key.control == control) {
            for (const QKeySequence& sequence : key.action->shortcuts()) {
                names.append(sequence.toString(QKeySequence::NativeText));
            }
        }
    }
    return names.isEmpty() ? QString() : u" ("_s + names.join(u", "_s) + u')';
}

void MainWindow::NameControls() {
    // Controls with a tooltip: named by it, described by it as it shows,
    // with the keys.
    for (const auto& [control, label] : TooltipTexts()) {
        const QString name = LoadUiString(label);
        control->setAccessibleName(name);
        control->setAccessibleDescription(name + KeyHint(control));
    }
    const auto name = [this](QWidget* control, const QString& text) {
        control->setAccessibleName(text);
        control->setAccessibleDescription(text + KeyHint(control));
    };
    // The read-out's tooltip says what a double click (or Space) does.
    m_speedReadout->setAccessibleName(LoadUiString(StringId::SpeedName));
    m_speedReadout->setAccessibleDescription(LoadUiString(StringId::SpeedUnitTip));
    name(m_positionSlider, LoadUiString(StringId::PositionSliderName));
    name(m_gpsIndicator, LoadUiString(StringId::GpsFixName));
    m_gpsIndicator->SetStateTexts(LoadUiString(StringId::GpsFixYes),
                                  LoadUiString(StringId::GpsFixNo));
    name(m_compass, LoadUiString(StringId::HeadingName));
    name(m_videoSurface, LoadUiString(StringId::VideoName));
    name(m_videoFrame, LoadUiString(StringId::VideoName));
    name(m_gsensorGraph, LoadUiString(StringId::GSensorGraphName));
    // The lists by what each row is: a run ("Group") and a recording
    // ("File"), as the column titles and the configuration call them.
    name(m_runList, LoadUiString(StringId::GroupColumn));
    name(m_recordingList, LoadUiString(StringId::FileLabel));
    // The map by the name the configuration gives its type.
    name(m_mapView,
         LoadUiString(m_mapType == 0 ? StringId::MapPageName : StringId::ChinaMapPageName));
    // The board shows how far SAVE has got.
    name(m_statusBoard, LoadUiString(StringId::SaveAsTip));
    name(m_logo, m_caption);
}

}  // namespace tavrel
