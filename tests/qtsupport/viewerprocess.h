#pragma once

#include <filesystem>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tavrel::test {

// Starts the viewer (TAVREL_VIEWER) in folder, with home as its home folder
// and the arguments, and lets its screenshot aid grab its window into
// screenshot and close it; the exit code, or -1 when it did not end.
inline int RunViewer(const std::filesystem::path& folder, const std::filesystem::path& home,
                     const std::filesystem::path& screenshot, const QStringList& arguments) {
    QProcess viewer;
    viewer.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("TAVREL_SCREENSHOT"),
                       QString::fromStdString(screenshot.string()));
    // Chromium refuses to run as root, which CI is, with its sandbox.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // The map's tile cache and the web engine's data, away from the user's.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       QString::fromStdString((folder / "cache").string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       QString::fromStdString((folder / "data").string()));
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedChannels);
    viewer.start(QStringLiteral(TAVREL_VIEWER), arguments);
    if (!viewer.waitForStarted() || !viewer.waitForFinished(90000) ||
        viewer.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return viewer.exitCode();
}

}  // namespace tavrel::test
