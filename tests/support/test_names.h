#pragma once
// A parameterized case's name from a text that describes it: every character that may not stand
// in a test name (anything but letters and digits) becomes "_".
#include <cctype>
#include <string>

inline std::string TestNameOf(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text;
}
