#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace tavrel::test {

// Every tag exiftool finds in a picture file, by group and name, as numbers
// where it can ("EXIF:GPSSpeed": 63): what photo programs read.
inline QJsonObject ReadExifTags(const std::filesystem::path& path) {
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"),
                   {QStringLiteral("-json"), QStringLiteral("-n"), QStringLiteral("-G"),
                    QString::fromStdString(path.string())});
    EXPECT_TRUE(exiftool.waitForFinished(30000)) << "exiftool did not end";
    EXPECT_EQ(exiftool.exitCode(), 0) << exiftool.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().at(0).toObject();
}

}  // namespace tavrel::test
