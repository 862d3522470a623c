#include "appsettings.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "languagetable.h"
#include "privateprofile.h"
#include "screenmetrics.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrel {

namespace {

constexpr QSize kMinimumWindowSize(800, 560);
constexpr QStringView kIniName = u"Orlin.ini";

// $XDG_CONFIG_HOME/tavrel, or ~/.config/tavrel when the variable is unset,
// empty or relative (which the XDG rules say to ignore). Empty without an
// absolute home folder, rather than a folder relative to wherever the
// program happens to run.
QString ConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) {
            return QString();
        }
        base = home + u"/.config"_s;
    }
    return QDir::cleanPath(base + u"/tavrel"_s);
}

struct Span {
    int start;
    int length;
};

// One axis of the window. In 64 bits, because hand-edited edges may lie
// further apart than an int can count.
Span FitSpan(int low, int high, int minimumLength, int screenLength) {
    const qint64 length =
        std::min(std::max(qint64{high} - low, qint64{minimumLength}), qint64{screenLength});
    qint64 start = low;
    if (start > screenLength - length) {
        start = screenLength - length;
    } else if (start < 0) {
        start = 0;
    }
    return {static_cast<int>(start), static_cast<int>(length)};
}

}  // namespace

QRect FitWindowRect(int left, int top, int right, int bottom, QSize fullScreenClient) {
    const Span x = FitSpan(left, right, kMinimumWindowSize.width(), fullScreenClient.width());
    const Span y = FitSpan(top, bottom, kMinimumWindowSize.height(), fullScreenClient.height());
    return QRect(x.start, y.start, x.length, y.length);
}

AppSettings& AppSettings::Instance() {
    static AppSettings settings;
    return settings;
}

AppSettings::AppSettings() {
    // QDir::currentPath() is empty when the working directory is gone.
    const QString workingDirectory = QDir::currentPath();
    const QString workingFile = workingDirectory.isEmpty()
                                    ? QString()
                                    : QDir(workingDirectory).filePath(kIniName.toString());
    if (!workingFile.isEmpty() && QFileInfo(workingFile).isFile()) {
        m_iniPath = workingFile;
    } else {
        m_configFolder = ConfigFolder();
        if (!m_configFolder.isEmpty()) {
            m_iniPath = QDir(m_configFolder).filePath(kIniName.toString());
        }
    }
    ReadLanguage();
}

bool AppSettings::WriteString(QStringView section, QStringView key, QStringView value) const {
    if (!m_configFolder.isEmpty()) {
        QDir().mkpath(m_configFolder);
    }
    return WriteProfileString(m_iniPath, section, key, value);
}

LangId AppSettings::ReadLanguage() {
    const int index = FindLanguageIndex(ReadProfileString(m_iniPath, u"UI", u"LANGID", u"ENG"_s));
    m_languageIndex = index != -1 ? index : kEnglishLanguageIndex;
    m_languageId = LanguageIdOf(m_languageIndex);
    return m_languageId;
}

bool AppSettings::SetLanguage(int index) {
    if (index < 0 || index > kEnglishLanguageIndex) {
        return false;
    }
    m_languageIndex = index;
    m_languageId = LanguageIdOf(index);
    return WriteString(u"UI", u"LANGID", LanguageCode(index));
}

int AppSettings::ReadInt(QStringView section, QStringView key, int defaultValue) const {
    return ReadProfileInt(m_iniPath, section, key, defaultValue);
}

bool AppSettings::WriteInt(QStringView section, QStringView key, int value) const {
    return WriteString(section, key, QString::number(value));
}

int AppSettings::ReadMapType() {
    m_mapType = std::clamp(ReadInt(u"UI", u"MAP", 0), 0, 1);
    return m_mapType;
}

bool AppSettings::WriteMapType(int mapType) {
    m_mapType = mapType;
    return WriteInt(u"UI", u"MAP", mapType);
}

// Fitted to the screen's work area, panels left out: the window has no
// caption of its own, so a full-screen client area would let it reach under
// a panel where it cannot be grabbed.
QRect AppSettings::LoadWindowRect() const {
    const QSize screen = FullScreenClientSize();
    // Without a screen to measure, the smallest window fits anywhere.
    return LoadWindowRect(screen.isEmpty() ? kMinimumWindowSize : screen);
}

QRect AppSettings::LoadWindowRect(QSize fullScreenClient) const {
    return FitWindowRect(ReadInt(u"WINPOS", u"LEFT", 0), ReadInt(u"WINPOS", u"TOP", 0),
                         ReadInt(u"WINPOS", u"RIGHT", 800), ReadInt(u"WINPOS", u"BOTTOM", 560),
                         fullScreenClient);
}

bool AppSettings::SaveWindowRect(QRect frame) const {
    // Each edge is written even when one fails, as far as the file lets.
    bool saved = WriteInt(u"WINPOS", u"LEFT", frame.left());
    saved = WriteInt(u"WINPOS", u"TOP", frame.top()) && saved;
    saved = WriteInt(u"WINPOS", u"RIGHT", frame.x() + frame.width()) && saved;
    return WriteInt(u"WINPOS", u"BOTTOM", frame.y() + frame.height()) && saved;
}

bool AppSettings::ReadMapShown() const {
    return ReadInt(u"UI", u"MAP_ENABLE", 1) != 0;
}

bool AppSettings::WriteMapShown(bool shown) const {
    return WriteInt(u"UI", u"MAP_ENABLE", shown ? 1 : 0);
}

bool AppSettings::ReadGSensorShown() const {
    return ReadInt(u"UI", u"GSNR_ENABLE", 1) != 0;
}

bool AppSettings::WriteGSensorShown(bool shown) const {
    return WriteInt(u"UI", u"GSNR_ENABLE", shown ? 1 : 0);
}

QString AppSettings::GetLastFolder() const {
    const QString folder = ReadProfileString(m_iniPath, u"UI", u"Folder", QString());
    return QFileInfo::exists(folder) ? folder : QString();
}

bool AppSettings::SetLastFolder(QString& folder) const {
    if (!QFileInfo::exists(folder)) {
        folder.clear();
    }
    return WriteString(u"UI", u"Folder", folder);
}

QString AppSettings::ReadBackupFolder() const {
    const QString folder = ReadProfileString(m_iniPath, u"UI", u"BackupFolder", QString());
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool AppSettings::WriteBackupFolder(QStringView folder) const {
    return WriteString(u"UI", u"BackupFolder", folder);
}

bool AppSettings::ReadSpeedInMph() const {
    return ReadInt(u"UI", u"SPEED_MPH", 0) == 1;
}

bool AppSettings::WriteSpeedInMph(bool mph) const {
    return WriteInt(u"UI", u"SPEED_MPH", mph ? 1 : 0);
}

const HarshEventPreset& AppSettings::ReadEventPreset() const {
    const QString name = ReadProfileString(m_iniPath, u"UI", u"EventPreset", QString());
    const HarshEventPreset* preset = FindHarshEventPreset(name.toStdString());
    return preset != nullptr ? *preset : kHarshEventPresets[0];
}

bool AppSettings::WriteEventPreset(const HarshEventPreset& preset) const {
    return WriteString(
        u"UI", u"EventPreset",
        QString::fromUtf8(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
}

}  // namespace tavrel
