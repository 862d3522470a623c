// The main of tests that need a running QApplication: windows, event loops,
// timers and modal boxes. CTest runs them on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing happens at build time, where no platform is set: no application.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
#ifdef TAVREL_WEB_VIEW_TESTS
    // Chromium's sandbox refuses to run as root, which CI is; only these tests
    // turn it off. The web view shares its graphics contexts, which Qt wants
    // to know before the application exists.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The map keeps its tiles in the user's cache folder, and the web engine
    // a few files in the data folder: the tests' go into folders of their
    // own, gone when they end.
    const QTemporaryDir cache;
    const QTemporaryDir data;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
#else
    // These tests need no display. With DISPLAY set, Qt's offscreen platform
    // still opens the X server for GL, and the GL driver leaks.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qunsetenv("DISPLAY");
    }
#endif
    // Without a session bus, the engine's screen-saver inhibitor would have
    // the bus library start one by forking this many-threaded process, and
    // under the sanitizers such a child can hang before it runs anything. An
    // address that cannot be reached fails at once instead.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
