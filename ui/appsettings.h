#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include "harsheventdetector.h"
#include "stringmodule.h"

namespace tavrel {

// The settings file "Orlin.ini": every key the program keeps, each behind an
// accessor of its own, and the two settings kept in memory as well, the
// interface language and the map page type.
//
// The file is the working directory's when one is there, so that the files
// of earlier versions, which always lived there, keep working. Otherwise it
// lives in the user's configuration folder, $XDG_CONFIG_HOME/tavrel (by
// default ~/.config/tavrel), which the first write creates: a program started
// from the desktop menu, in the home folder, never writes into it.
class AppSettings {
public:
    // The program's one object, made on the first call; its file is chosen
    // in the working directory of that moment and stays.
    static AppSettings& Instance();

    // Settings over the file chosen as above in the current working
    // directory and environment, with the language read from it. Outside
    // Instance() only tests make one.
    AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    const QString& IniPath() const { return m_iniPath; }
    // The current language, a row of the language table or
    // kEnglishLanguageIndex, and its LangId.
    int LanguageIndex() const { return m_languageIndex; }
    LangId LanguageId() const { return m_languageId; }
    // As ReadMapType last found it.
    int MapType() const { return m_mapType; }

    // [UI] LANGID: a code of the language table makes its row current; any
    // other code, the missing key's "ENG" included, makes English current.
    // Returns the current LangId.
    LangId ReadLanguage();
    // For a row of the language table or kEnglishLanguageIndex: makes it
    // current and stores its code. Any other index changes and writes nothing
    // and returns false.
    bool SetLanguage(int index);

    // [UI] MAP clamped to 0 or 1, kept for MapType().
    int ReadMapType();
    // Stores the type in [UI] MAP; MapType() gives it even when the file
    // cannot be written.
    bool WriteMapType(int mapType);

    // [UI] MAP_ENABLE and GSNR_ENABLE: whether the map and the G-sensor
    // graph are shown; shown unless the value is 0.
    bool ReadMapShown() const;
    bool WriteMapShown(bool shown) const;
    bool ReadGSensorShown() const;
    bool WriteGSensorShown(bool shown) const;

    // [WINPOS] fitted to the primary screen (see FitWindowRect), as position
    // and size: RIGHT is x() + width(), BOTTOM is y() + height().
    QRect LoadWindowRect() const;
    QRect LoadWindowRect(QSize fullScreenClient) const;
    // The window's frame as [WINPOS] LEFT, TOP, RIGHT and BOTTOM.
    bool SaveWindowRect(QRect frame) const;

    // [UI] Folder, empty when that folder no longer exists.
    QString GetLastFolder() const;
    // Stores the folder, or an empty one (and empties the caller's) when it
    // does not exist. False when the file could not be written.
    bool SetLastFolder(QString& folder) const;

    // [UI] BackupFolder: where the last backup with a verified copy went,
    // empty when that folder no longer exists.
    QString ReadBackupFolder() const;
    bool WriteBackupFolder(QStringView folder) const;

    // [UI] SPEED_MPH: 1 when the speed read-out shows miles per hour; any
    // other value, and a missing key, mean km/h.
    bool ReadSpeedInMph() const;
    bool WriteSpeedInMph(bool mph) const;

    // [UI] EventPreset: the vehicle whose thresholds find harsh events
    // ("car", "van" or "truck"); anything else, and a missing key, mean car.
    const HarshEventPreset& ReadEventPreset() const;
    bool WriteEventPreset(const HarshEventPreset& preset) const;

private:
    int ReadInt(QStringView section, QStringView key, int defaultValue) const;
    bool WriteInt(QStringView section, QStringView key, int value) const;
    bool WriteString(QStringView section, QStringView key, QStringView value) const;

    // Empty when neither the working directory nor a configuration folder
    // could be found; every read then gives its default and every write fails.
    QString m_iniPath;
    // The configuration folder the file is in, made by the first write;
    // empty when the file is the working directory's, whose folder is never
    // made again once it is gone.
    QString m_configFolder;
    int m_languageIndex = 0;
    LangId m_languageId = 0;
    int m_mapType = 0;
};

// The stored window edges made at least 800 x 560, then no larger than the
// full-screen client area, and moved left and up onto it, but not beyond 0.
QRect FitWindowRect(int left, int top, int right, int bottom, QSize fullScreenClient);

}  // namespace tavrel
