/*
 * Parses the configuration text of a shader variable into minimum, maximum and default numbers,
 * and keeps the accepted variables in their stage's list. The text is cut into tokens, the words
 * "min", "max" and "default" sort the numbers after them into three lists, and a record is filled
 * only when every list has one number per component. A stage drops records that fail this check,
 * and its lookups hand out pointers that the stage still owns.
 */
#include "core_zeq/shader-cfg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zeq {

namespace {

constexpr int kMaxComponents = 4;
// Three keywords, then n numbers after each of them.
constexpr int kKeywords = 3;
// The float nearest to 1/255 (bits 0x3B808081): 255 of it make exactly 1.0f.
constexpr float kColourUnit = 0x1.010102p-8f;
// Keeps the low eight bits of a colour integer, so 256 wraps to 0 and -1 becomes 255.
constexpr long kColourMask = 255;

// The values index kListWords, the parsed lists and kListErrors, so all of them must keep this
// order.
enum VALUE_LIST { LIST_NONE = -1, LIST_MIN = 0, LIST_MAX = 1, LIST_DEFAULT = 2, LIST_COUNT = 3 };
constexpr const char* kListWords[LIST_COUNT] = {"min", "max", "default"};

VALUE_LIST listOfWord(const std::string& token) {
    for (int list = 0; list < LIST_COUNT; ++list)
        if (token == kListWords[list]) return static_cast<VALUE_LIST>(list);
    return LIST_NONE;
}

// Pieces between single spaces; empty pieces and lone tabs are no tokens.
std::vector<std::string> tokensOf(const char* text) {
    std::vector<std::string> tokens;
    if (text == nullptr) return tokens;
    const std::string all(text);
    size_t start = 0;
    // At the last piece end equals the size, so start moves one past it and the loop stops. An
    // empty text yields one empty piece, which is dropped.
    while (start <= all.size()) {
        const size_t end = std::min(all.find(' ', start), all.size());
        std::string piece = all.substr(start, end - start);
        if (!piece.empty() && piece != "\t") tokens.push_back(std::move(piece));
        start = end + 1;
    }
    return tokens;
}

bool isColour(TYPE_VAR_SHADER type) { return type == TYPE_VAR_RGB || type == TYPE_VAR_RGBA; }

// For a colour the "." decides the scale: "51" becomes 51/255 = 0.2, "1" becomes 1/255, but "1.0"
// stays 1. Text that is no number reads as 0.
float numberOf(const std::string& token, TYPE_VAR_SHADER type) {
    if (isColour(type) && token.find('.') == std::string::npos)
        return static_cast<float>(std::strtol(token.c_str(), nullptr, 10) & kColourMask) * kColourUnit;
    return std::strtof(token.c_str(), nullptr);
}

// Each format passed in must take a string, an int and a long in that order. A message longer than
// the buffer is cut short.
void writeError(char* errorMessage, size_t size, const char* format, const char* name, int expected, long found) {
    if (errorMessage != nullptr && size != 0) std::snprintf(errorMessage, size, format, name, expected, found);
}

// Variable type texts of the configuration language, case-sensitive.
struct TYPE_NAME {
    const char* text;
    TYPE_VAR_SHADER type;
};
constexpr TYPE_NAME kTypeNames[] = {
    {"float", TYPE_VAR_FLOAT},      {"vector3", TYPE_VAR_VEC3}, {"vector", TYPE_VAR_VEC3},
    {"vetor", TYPE_VAR_VEC3},       {"xyz", TYPE_VAR_VEC3},     {"vector2", TYPE_VAR_VEC2},
    {"vetor2", TYPE_VAR_VEC2},      {"xy", TYPE_VAR_VEC2},      {"color", TYPE_VAR_RGB},
    {"cor", TYPE_VAR_RGB},          {"rgb", TYPE_VAR_RGB},      {"color-rgba", TYPE_VAR_RGBA},
    {"rgba", TYPE_VAR_RGBA},
};

// Matches the whole text exactly. The result points into the constant table, so it stays valid;
// null means an unknown type.
const TYPE_NAME* typeOfName(const char* text) {
    if (text == nullptr) return nullptr;
    for (const TYPE_NAME& entry : kTypeNames)
        if (std::strcmp(entry.text, text) == 0) return &entry;
    return nullptr;
}

}  // namespace

VAR_CFG::VAR_CFG(TYPE_VAR_SHADER type, const char* name, const char* text, char* errorMessage,
                 size_t sizeErrorMessage)
    : name(name ? name : ""), varType(type) {
    const int components = componentsOf(type);
    if (components == 0) {
        isValid = false;
        if (errorMessage != nullptr && sizeErrorMessage != 0)
            std::snprintf(errorMessage, sizeErrorMessage, "couldn't just happen");
        return;
    }
    const std::vector<std::string> tokens = tokensOf(text);
    // An RGB variable needs 3 + 3 * 3 = 12 tokens, a float 3 + 3 = 6.
    const int expectedTokens = kKeywords + kKeywords * components;
    if (tokens.size() != static_cast<size_t>(expectedTokens)) {
        isValid = false;
        writeError(errorMessage, sizeErrorMessage, "variable %s invalid. expected size: %d . size found:%ld",
                   this->name.c_str(), expectedTokens, static_cast<long>(tokens.size()));
        return;
    }

    // Numbers before the first keyword belong to no list and are ignored.
    std::vector<float> lists[LIST_COUNT];
    // The keywords may come in any order, since each number goes to the list of the latest
    // keyword.
    VALUE_LIST current = LIST_NONE;
    for (const std::string& token : tokens) {
        const VALUE_LIST word = listOfWord(token);
        if (word != LIST_NONE)
            current = word;
        else if (current != LIST_NONE)
            lists[current].push_back(numberOf(token, type));
    }

    // The total alone is not enough: for a float, "min 0 0 max 1 default" has the expected 6
    // tokens, but min gets two numbers and default none.
    static constexpr const char* kListErrors[LIST_COUNT] = {
        "variable %s invalid. argument expected 'min': %d . cfg:%ld",
        "variable %s invalid. argument expected 'max': %d . cfg:%ld",
        "variable %s invalid. argument expected 'default': %d . cfg:%ld",
    };
    // Every list is checked, so the message names the last list that is wrong.
    for (int list = 0; list < LIST_COUNT; ++list)
        if (lists[list].size() != static_cast<size_t>(components)) {
            isValid = false;
            writeError(errorMessage, sizeErrorMessage, kListErrors[list], this->name.c_str(), components,
                       static_cast<long>(lists[list].size()));
        }
    // A rejected variable leaves here with its four number arrays still all zero.
    if (!isValid) return;

    // The copies below write one float per component without a bounds check, so a kind with more
    // than four components would need larger arrays.
    static_assert(kMaxComponents == sizeof(minValue) / sizeof(minValue[0]), "one slot per component");
    std::copy(lists[LIST_MIN].begin(), lists[LIST_MIN].end(), minValue);
    std::copy(lists[LIST_MAX].begin(), lists[LIST_MAX].end(), maxValue);
    std::copy(lists[LIST_DEFAULT].begin(), lists[LIST_DEFAULT].end(), defaultValue);
    std::copy(lists[LIST_DEFAULT].begin(), lists[LIST_DEFAULT].end(), value);
}

SHADER_CFG::SHADER_CFG(const char* fileName) : fileName(fileName ? fileName : "") {}

void SHADER_CFG::addVar(const char* typeName, const char* name, const char* text) {
    if (name == nullptr) return;
    // Removing first keeps names unique for getVarByName, but a replaced variable moves to the
    // end. With floats a and b, replacing a makes b the one getVarFloat(0) returns.
    lsVar.erase(std::remove_if(lsVar.begin(), lsVar.end(),
                               [name](const std::unique_ptr<VAR_CFG>& var) { return var->name == name; }),
                lsVar.end());
    const TYPE_NAME* type = typeOfName(typeName);
    if (type == nullptr) return;
    // No message buffer is passed, so a rejected text is dropped silently.
    auto var = std::make_unique<VAR_CFG>(type->type, name, text, nullptr, 0);
    if (var->isValid) lsVar.push_back(std::move(var));
}

VAR_CFG* SHADER_CFG::getVarByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& var : lsVar)
        if (var->name == name) return var.get();
    return nullptr;
}

// Counts index down on matching variables only, in list order, and returns null when too few
// match. In a list of float, RGB, RGBA, colour index 1 skips the float, passes the RGB and returns
// the RGBA.
VAR_CFG* SHADER_CFG::getVarOfKinds(unsigned index, TYPE_VAR_SHADER first, TYPE_VAR_SHADER second) {
    for (const auto& var : lsVar)
        if (var->varType == first || var->varType == second) {
            if (index == 0) return var.get();
            --index;
        }
    return nullptr;
}

// A single kind is passed twice, because the search takes a pair.
VAR_CFG* SHADER_CFG::getVarFloat(unsigned index) { return getVarOfKinds(index, TYPE_VAR_FLOAT, TYPE_VAR_FLOAT); }

VAR_CFG* SHADER_CFG::getVarColor(unsigned index) { return getVarOfKinds(index, TYPE_VAR_RGB, TYPE_VAR_RGBA); }

VAR_CFG* SHADER_CFG::getVarVector(unsigned index) { return getVarOfKinds(index, TYPE_VAR_VEC2, TYPE_VAR_VEC3); }

}  // namespace zeq
