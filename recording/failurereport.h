#pragma once

#include <string>

namespace tavrel {

// The files an operation on recordings could not copy, delete or unlock:
// how many, and the first one's own path for the message the user reads.
struct FailureReport {
    int count = 0;
    std::string firstPath;

    void Note(const std::string& path) {
        if (count++ == 0) {
            firstPath = path;
        }
    }
};

}  // namespace tavrel
