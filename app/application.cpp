#include "application.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include "mainwindow.h"
#include "mapview.h"
#include "messagebox.h"
#include "numberedresources.h"
#include "pictureids.h"
#include "screengrab.h"
#include "stringmodule.h"
#include "videosurface.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

constexpr int kStartupFailedExitCode = 1;
// A hidden aid for developers, which also takes the README's picture:
// TAVREL_SCREENSHOT=file.png grabs the window as the screen shows it, the
// video included, into the file once it has settled, then closes it.
constexpr char kScreenshotVariable[] = "TAVREL_SCREENSHOT";
// Settled: shown for 3 s and, when recordings are listed, the first has
// played 5 s (half of a shorter one) with the map page loaded. A start that
// never gets there is grabbed as it is after 40 s.
constexpr int kScreenshotEarliestMs = 3000;
constexpr std::int64_t kScreenshotPlayedMs = 5000;
constexpr int kScreenshotLatestMs = 40000;
constexpr int kScreenshotPollMs = 100;

// The folder a start argument names: the folder itself, or the folder of a
// file (the desktop entry and file managers pass a recording that way).
// Empty for a path that is not there: nothing opens, and the folder OPEN
// remembers stays as it was.
QString FolderToOpen(const QString& argument) {
    const QFileInfo info(argument);
    if (info.isFile()) {
        return info.absolutePath();
    }
    if (!info.isDir()) {
        qWarning().noquote() << "Not a folder:" << info.filePath();
        return {};
    }
    return info.absoluteFilePath();
}

// Watches the window from its start and takes the screenshot once it has
// settled. The playing time is watched all along: a short recording may have
// played and ended before the earliest moment.
class SettledScreenshot {
public:
    SettledScreenshot(MainWindow& window, QString path)
        : m_window(window), m_path(std::move(path)) {
        m_clock.start();
        m_poll.setInterval(kScreenshotPollMs);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { Poll(); });
        m_poll.start();
    }

private:
    void Poll() {
        const LibVlcPlayer& player = m_window.Playback().Player();
        if (player.IsLoaded() && player.IsPlaying()) {
            m_playedMs = std::max(m_playedMs, player.GetTime());
            m_lengthMs = player.GetLength();
        }
        if (m_clock.elapsed() < kScreenshotLatestMs &&
            (m_clock.elapsed() < kScreenshotEarliestMs || !Settled())) {
            return;
        }
        m_poll.stop();
        auto* surface = m_window.findChild<VideoSurface*>();
        const QImage picture =
            surface != nullptr ? GrabWindowAsSeen(m_window, *surface) : m_window.grab().toImage();
        picture.save(m_path);
        m_window.close();
    }

    bool Settled() const {
        if (m_window.Catalog().Files().empty() || !m_window.Playback().Player().IsLoaded()) {
            return true;
        }
        const auto* map = m_window.findChild<MapView*>();
        const bool mapLoaded = !m_window.IsMapEnabled() || (map != nullptr && map->IsPageLoaded());
        return mapLoaded && m_lengthMs > 0 &&
               m_playedMs >= std::min(kScreenshotPlayedMs, m_lengthMs / 2);
    }

    MainWindow& m_window;
    const QString m_path;
    QTimer m_poll;
    QElapsedTimer m_clock;
    std::int64_t m_playedMs = 0;
    std::int64_t m_lengthMs = 0;
};

}  // namespace

Application::PlatformChoice::PlatformChoice() {
    // The engine draws into an X window: X11, or XWayland on Wayland desktops.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The web views of the map and the about box share graphics contexts,
    // which Qt must know before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Only the video surface needs a native window; its siblings stay
    // ordinary widgets.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

Application::Application(int& argc, char** argv) : m_application(argc, argv) {
    QCoreApplication::setApplicationName(u"Tavrel"_s);
    QApplication::setWindowIcon(QPixmap::fromImage(LoadPicture(Picture::ApplicationIcon)));
}

int Application::ReportStartupFailure(const QStringList& faults) {
    ShowMessageBox(nullptr, {faults.join(u'\n'), QCoreApplication::applicationName(),
                             MessageBoxButtons::Ok, MessageBoxIcon::None});
    return kStartupFailedExitCode;
}

int Application::Run() {
    // The toolkit's own services need no start-up on Linux; the program's
    // string tables are the one step that can fail.
    const QStringList faults = CheckProgramStrings();
    if (!faults.isEmpty()) {
        return ReportStartupFailure(faults);
    }

    QCommandLineParser arguments;
    arguments.setApplicationDescription(
        u"Shows the recordings of a dash camera with their speed, heading, G-sensor curves and route."_s);
    arguments.addHelpOption();
    arguments.addPositionalArgument(
        u"folder"_s,
        u"A card's folder to open at start, as OPEN does, or a recording, whose folder opens."_s,
        u"[folder|recording]"_s);
    arguments.process(m_application);

    MainWindow window;
    if (!arguments.positionalArguments().isEmpty()) {
        const QString argument = arguments.positionalArguments().constFirst();
        // Once the window shows, so that the scan's counter can be seen. A
        // recording given starts itself; any other file opens its folder.
        QTimer::singleShot(0, &window, [&window, argument] {
            if (window.OpenPath(argument)) {
                return;
            }
            if (const QString folder = FolderToOpen(argument); !folder.isEmpty()) {
                window.OpenFolder(folder);
            }
        });
    }
    const QString screenshot = qEnvironmentVariable(kScreenshotVariable);
    std::unique_ptr<SettledScreenshot> screenshotAid;
    if (!screenshot.isEmpty()) {
        screenshotAid = std::make_unique<SettledScreenshot>(window, screenshot);
    }
    window.show();
    return QApplication::exec();
}

}  // namespace tavrel
