#include "core_zeq/shader-cfg-loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/shader-library.h"

namespace zeq {

namespace {

constexpr char kCommentChar = '#';
// Keys of 6 characters or fewer name neither a stage nor a variable.
constexpr size_t kMinBracketedKeyLength = 7;
// "[ps-" + at least two characters + ".ps]".
constexpr size_t kMinStageFileKeyLength = 10;
constexpr size_t kPiecesOfVariableKey = 3;  // stage, type, variable
constexpr size_t kMaxShaderNameLength = 254;
constexpr size_t kMinStageNameLength = 4;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The pieces of a key between "[", empty ones dropped, each without a final "]".
std::vector<std::string> bracketPieces(const std::string& key) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= key.size()) {
        const size_t end = std::min(key.find('[', start), key.size());
        std::string piece = key.substr(start, end - start);
        if (!piece.empty()) {
            if (piece.back() == ']') piece.pop_back();
            pieces.push_back(std::move(piece));
        }
        start = end + 1;
    }
    return pieces;
}

enum STAGE_KIND { STAGE_NONE, STAGE_PIXEL, STAGE_VERTEX };

// A library stage name ends in "ps" or "vs".
STAGE_KIND kindOfStageName(const char* name) {
    const size_t length = std::strlen(name);
    if (length < kMinStageNameLength || name[length - 1] != 's') return STAGE_NONE;
    if (name[length - 2] == 'p') return STAGE_PIXEL;
    if (name[length - 2] == 'v') return STAGE_VERTEX;
    return STAGE_NONE;
}

// A key naming one stage alone, such as "[ps-blend.ps]".
STAGE_KIND kindOfStageKey(const std::string& key) {
    if (key.size() < kMinBracketedKeyLength || bracketPieces(key).size() != 1) return STAGE_NONE;
    if (startsWith(key, "[ps") && endsWith(key, "ps]")) return STAGE_PIXEL;
    if (startsWith(key, "[vs") && endsWith(key, "vs]")) return STAGE_VERTEX;
    return STAGE_NONE;
}

// A key naming a GLSL file of a stage, such as "[ps-glow.ps] = glow.ps".
STAGE_KIND kindOfStageFileKey(const std::string& key) {
    if (key.size() < kMinStageFileKeyLength) return STAGE_NONE;
    if (startsWith(key, "[ps-") && endsWith(key, ".ps]")) return STAGE_PIXEL;
    if (startsWith(key, "[vs-") && endsWith(key, ".vs]")) return STAGE_VERTEX;
    return STAGE_NONE;
}

// What getShader compares besides the name itself.
std::string canonicalStageName(const char* name) {
    std::string buffer(name, std::min(std::strlen(name), kMaxShaderNameLength));
    if (startsWith(buffer, "[ps-") || startsWith(buffer, "[vs-")) {
        buffer.erase(0, 4);
        if (!buffer.empty()) buffer.pop_back();
    }
    if (startsWith(buffer, "ps-") || startsWith(buffer, "vs-")) buffer.erase(0, 3);
    std::replace(buffer.begin(), buffer.end(), '-', ' ');
    return buffer;
}

// The name without its extension ("fade" of "fade.ps").
std::string stemOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Byte order of the stems first, so that a stage comes right before its
// variants ("fade.ps", "fade radial.ps", "fade twist.ps"); comparing whole
// names would put "fade radial.ps" first, as a space sorts before the dot.
// Equal stems fall back to the whole name.
bool byFileName(const std::unique_ptr<SHADER_CFG>& a, const std::unique_ptr<SHADER_CFG>& b) {
    const std::string stemA = stemOf(a->fileName), stemB = stemOf(b->fileName);
    if (stemA != stemB) return stemA < stemB;
    return a->fileName < b->fileName;
}

}  // namespace

bool SHADER_CFG_LOADER::parserCFGFromResource() {
    for (const SHADER_RESOURCE* row = resourceShader(); row->name != nullptr; ++row) {
        const STAGE_KIND kind = kindOfStageName(row->name);
        if (kind == STAGE_NONE) {
            clearContents();
            return log_util::fail(__LINE__, __FILE__, "shader library stage '%s' does not end in 'ps' or 'vs'",
                                  row->name);
        }
        auto stage = std::make_unique<SHADER_CFG>(row->name);
        if (row->code) stage->code = row->code;
        (kind == STAGE_PIXEL ? lsPixelShader : lsVertexShader).push_back(std::move(stage));
        // A malformed text loses its own later lines only; the other stages still load.
        parserCFGFromMemory(row->cfg, kCommentChar);
    }
    addVariablesFromContents();
    parserShaders();
    clearContents();
    return true;
}

void SHADER_CFG_LOADER::addVariablesFromContents() {
    for (const auto& [key, value] : contents) {
        if (key.size() < kMinBracketedKeyLength) continue;
        const std::vector<std::string> pieces = bracketPieces(key);
        if (pieces.size() != kPiecesOfVariableKey) continue;
        SHADER_CFG* stage = getShader(pieces[0].c_str());
        if (stage) stage->addVar(pieces[1].c_str(), pieces[2].c_str(), value.c_str());
    }
}

void SHADER_CFG_LOADER::parserShaders() {
    for (const auto& [key, value] : contents) {
        const STAGE_KIND kind = kindOfStageKey(key);
        if (kind == STAGE_NONE || getShader(key.c_str()) != nullptr) continue;
        (kind == STAGE_PIXEL ? lsPixelShader : lsVertexShader).push_back(std::make_unique<SHADER_CFG>(value.c_str()));
    }
}

void SHADER_CFG_LOADER::consolidatesFileShaderCFG() {
    for (const auto& [key, value] : contents) {
        const STAGE_KIND kind = kindOfStageFileKey(key);
        if (kind == STAGE_NONE) continue;
        auto stage = std::make_unique<SHADER_CFG>(value.c_str());
        if (readShaderFromFile(value.c_str(), stage->code))
            (kind == STAGE_PIXEL ? lsPixelShader : lsVertexShader).push_back(std::move(stage));
    }
}

bool SHADER_CFG_LOADER::readShaderFromFile(const char* fileName, std::string& code) {
    if (fileName == nullptr) return false;
    FILE* file = util::openFile(fileName, "r");
    if (file == nullptr) return log_util::fail(__LINE__, __FILE__, "shader file '%s' not found", fileName);
    std::string text;
    char chunk[4096];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, read);
    const bool failed = std::ferror(file) != 0;  // a directory opens but cannot be read
    std::fclose(file);
    if (failed) return log_util::fail(__LINE__, __FILE__, "shader file '%s' cannot be read", fileName);
    // Every line, the last one too, ends with "\n".
    if (!text.empty() && text.back() != '\n') text += '\n';
    code += text;
    return true;
}

void SHADER_CFG_LOADER::sortShader() {
    std::stable_sort(lsPixelShader.begin(), lsPixelShader.end(), byFileName);
    std::stable_sort(lsVertexShader.begin(), lsVertexShader.end(), byFileName);
}

SHADER_CFG* SHADER_CFG_LOADER::getShader(const char* name) {
    if (name == nullptr) return nullptr;
    const std::string canonical = canonicalStageName(name);
    for (const auto* list : {&lsPixelShader, &lsVertexShader})
        for (const auto& stage : *list)
            if (stage->fileName == name || stage->fileName == canonical) return stage.get();
    return nullptr;
}

void SHADER_CFG_LOADER::trimRight(char* text) {
    if (text == nullptr) return;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

char* SHADER_CFG_LOADER::trimLeft(char* text) {
    if (text == nullptr) return nullptr;
    while (*text == ' ') ++text;
    return text;
}

char* SHADER_CFG_LOADER::trim(char* text) {
    trimRight(text);
    return trimLeft(text);
}

}  // namespace zeq
