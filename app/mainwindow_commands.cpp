// The window's own buttons and toggles: the map and G-sensor columns, the
// configuration and about boxes, and closing.

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>

#include "aboutdialog.h"
#include "appsettings.h"
#include "gsensorgraph.h"
#include "languagetable.h"
#include "mainwindow.h"
#include "mapview.h"
#include "picturebutton.h"
#include "recordinglist.h"
#include "runlist.h"
#include "settingsdialog.h"
#include "speedreadout.h"
#include "statusboard.h"
#include "stringmodule.h"
#include "uimessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

void MainWindow::ApplyMapEnabled(bool on) {
    // Every OPEN tells the map's state again: laying out the window and
    // writing the setting only for a change keeps OPEN from repainting it.
    if (m_fullScreen || (on == m_mapEnabled && m_mapView->isVisibleTo(this) == on)) {
        return;
    }
    m_mapEnabled = on;
    m_playback.SetDisplaysShown(m_gsensorEnabled, m_mapEnabled);
    ApplyLayout();
    m_mapView->setVisible(on);
    m_mapView->setEnabled(on);
    AppSettings::Instance().WriteMapShown(on);
}

void MainWindow::ToggleMap() {
    if (!m_fullScreen) {
        ApplyMapEnabled(!m_mapEnabled);
    }
}

void MainWindow::ToggleGSensor() {
    m_gsensorEnabled = !m_gsensorEnabled;
    m_gsensorGraph->setVisible(m_gsensorEnabled);
    m_playback.SetDisplaysShown(m_gsensorEnabled, m_mapEnabled);
    ApplyLayout();
    AppSettings::Instance().WriteGSensorShown(m_gsensorEnabled);
}

void MainWindow::ToggleSpeedUnit() {
    const bool mph = m_speedReadout->Unit() != SpeedUnit::MilesPerHour;
    m_speedReadout->SetUnit(mph ? SpeedUnit::MilesPerHour : SpeedUnit::KilometresPerHour);
    AppSettings::Instance().WriteSpeedInMph(mph);
    ShowRunStatistics();
}

void MainWindow::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::ShowSettings() {
    SettingsDialog dialog(this);
    // Both take effect while the dialog is still open, behind it.
    connect(&dialog, &SettingsDialog::languageApplied, this, &MainWindow::OnLanguageChanged);
    connect(&dialog, &SettingsDialog::mapTypeApplied, this, &MainWindow::OnMapChanged);
    if (dialog.exec() == QDialog::Accepted && dialog.MapChoice() != m_mapType) {
        m_mapType = dialog.MapChoice();
        m_mapView->SetMapType(m_mapType);
        m_mapView->LoadMapPage();
        NameControls();
    }
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The top bar stands in for the system menu a frameless window lacks.
    // The configuration and the GPX export have no button of their own, so
    // they are offered here.
    const QString aboutItem = LoadPlatformString(StringId::AboutItem);
    if (event->pos().y() >= kContentTop || aboutItem.isEmpty()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(LoadUiString(StringId::ConfigurationTip), this, &MainWindow::ShowSettings);
    menu.addAction(LoadUiString(StringId::GpxExportItem), this, &MainWindow::ExportGpxCommand);
    for (QAction* video :
         {menu.addAction(LoadUiString(StringId::JoinRunItem), this, &MainWindow::JoinCurrentRun),
          menu.addAction(LoadUiString(StringId::SaveClipItem), this, &MainWindow::SaveClip),
          menu.addAction(LoadUiString(StringId::EvidencePackageItem), this,
                         &MainWindow::MakeEvidenceOfMomentShown)}) {
        video->setEnabled(CanWriteRunVideo());
    }
    // The run's events: the list, and the keys that step through them.
    menu.addAction(LoadUiString(StringId::EventsItem), this, &MainWindow::ShowEventList);
    m_nextEventAction->setText(LoadUiString(StringId::NextEventItem));
    m_previousEventAction->setText(LoadUiString(StringId::PreviousEventItem));
    menu.addAction(m_nextEventAction);
    menu.addAction(m_previousEventAction);
    // The half turn, for a camera mounted upside down; its button is hidden.
    QAction* rotate = menu.addAction(LoadUiString(StringId::RotateTip) + KeyHint(m_rotateButton),
                                     &m_playback, &PlaybackController::Rotate180);
    rotate->setCheckable(true);
    rotate->setChecked(m_playback.IsRotated());
    menu.addAction(aboutItem, this, &MainWindow::ShowAbout);
    menu.exec(event->globalPos());
}

void MainWindow::StopAndSaveWindowRect() {
    m_playback.Halt();
    AppSettings::Instance().SaveWindowRect(frameGeometry());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A backup stops only when the user says so: the recordings copied stay,
    // the one being copied leaves nothing behind. A check of a backup just
    // stops; a scan is let finish.
    if (m_backupUnderWay && ShowUiMessageBox(this, StringId::StopBackupQuestion,
                                             StringId::WarningCaption, MessageBoxButtons::OkCancel,
                                             MessageBoxIcon::Exclamation) != MessageBoxAnswer::Ok) {
        event->ignore();
        return;
    }
    m_jobs.RequestStop();
    m_jobs.Finish();
    StopAndSaveWindowRect();
    event->accept();
}

void MainWindow::OnJobRunning(bool running) {
    // Greyed, so that the user sees why a click does nothing; the lists take
    // no double click or Enter, and the keys for OPEN and the neighbouring
    // recordings rest.
    for (PictureButton* button : {m_openButton, m_saveAsButton, m_deleteButton, m_unlockButton}) {
        button->setEnabled(!running);
        button->SetLook(button->ShowAlt(), running);
    }
    m_runList->setEnabled(!running);
    m_recordingList->setEnabled(!running);
    for (const WindowKey& key : m_windowKeys) {
        const QString name = key.action->objectName();
        if (name == u"openKey"_s || name == u"previousRecordingKey"_s ||
            name == u"nextRecordingKey"_s) {
            key.action->setEnabled(!running);
        }
    }
}

}  // namespace tavrel
