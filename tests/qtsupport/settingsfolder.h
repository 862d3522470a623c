#pragma once

#include <filesystem>
#include <fstream>

#include "appsettings.h"

namespace tavrel::test {

// Starts the program's settings as a program started in folder with a
// settings file there: folder becomes the working directory and its
// Orlin.ini the one file of the process (made empty when missing), even
// after a test removes it. Without one, the settings would go to the user's
// configuration folder.
inline void KeepSettingsIn(const std::filesystem::path& folder) {
    std::filesystem::current_path(folder);
    std::ofstream(folder / "Orlin.ini", std::ios::app);
    AppSettings::Instance();
}

}  // namespace tavrel::test
