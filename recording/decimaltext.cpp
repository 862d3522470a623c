#include "decimaltext.h"

#include <charconv>

namespace tavrel {

std::string FormatFixed6(double value) {
    return FormatFixed(value, 6);
}

std::string FormatFixed(double value, int decimals) {
    char text[400];  // room for the widest double in fixed notation
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

}  // namespace tavrel
