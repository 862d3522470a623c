#pragma once

#include <cstddef>
#include <string>

namespace tavrel {

// Writes all of data to fd, going on after a signal and after a short
// write; false on the first error.
bool WriteAll(int fd, const char* data, std::size_t size);

// The folder part of path with its closing slash, or "./" for a bare name:
// a prefix for names beside the file and a folder that can be opened.
std::string FolderOf(const std::string& path);

}  // namespace tavrel
