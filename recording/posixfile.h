#pragma once

#include <cstddef>
#include <string>

namespace tavrel {

// Writes all of data to fd, going on after a signal and after a short
// write; false on the first error.
bool WriteAll(int fd, const char* data, std::size_t size);

// Closes fd when it is open and removes the temporary file when it has a
// name: what is left of a file written that is not to stay. Both end empty.
void DiscardTemporary(int& fd, std::string& temporary);

// The folder part of path with its closing slash, or "./" for a bare name:
// a prefix for names beside the file and a folder that can be opened.
std::string FolderOf(const std::string& path);

// Joins with one "/" between the parts, however the first one ends.
std::string JoinPath(const std::string& folder, const std::string& rest);

// Whether anything stands at path, a dangling link included.
bool PathExists(const std::string& path);

// Reads a whole regular file into text; false when it is anything else or
// cannot be read to its end.
bool ReadWholeFile(const std::string& path, std::string* text);

}  // namespace tavrel
