// Readable, stable names for parameterised texture tests: without them
// GoogleTest names cases by the bytes of their parameters, pointers included,
// which change from one run to the next.
#pragma once

#include <cctype>
#include <string>

// Letters and digits kept, every other character an underscore.
inline std::string testName(const std::string& text) {
    std::string name;
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
