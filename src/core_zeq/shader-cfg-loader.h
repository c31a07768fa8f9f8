// The built-in library of shader stages, parsed on the first frame into one
// SHADER_CFG per stage, and the lookup of a stage by any of the names the
// engine and asset files use for it. A host may also load stage descriptions
// of its own: parserCFGFromMemory(text, '#'), then consolidatesFileShaderCFG()
// (reads the GLSL files the text names) and addVariablesFromContents().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core_zeq/cfg-from-memory.h"
#include "core_zeq/shader-cfg.h"

namespace zeq {

// The dictionary it derives is only a scratch area while a text is loaded.
class SHADER_CFG_LOADER : public CFG_FROM_MEMORY {
public:
    // Loads every row of resourceShader(). False (after logging) at a row whose
    // name does not end in "ps" or "vs"; the stages before it stay. Meant to
    // run once: a second call adds every stage again.
    bool parserCFGFromResource();
    // Adds the variables of every "[stage][type][name]" key to its stage.
    void addVariablesFromContents();
    // Adds an empty stage for every "[ps...ps]" or "[vs...vs]" key whose stage is absent.
    void parserShaders();
    // Adds a stage for every "[ps-....ps]" and "[vs-....vs]" key, its code read
    // from the file the value names; a second call adds them again.
    void consolidatesFileShaderCFG();
    // Appends each line of the file (found on the search paths) and "\n" to code.
    bool readShaderFromFile(const char* fileName, std::string& code);
    // Both lists by fileName in byte order, the name without its extension
    // first: "fade.ps" comes before "fade radial.ps".
    void sortShader();

    // Accepts "blend.ps", "ps-blend.ps", "[ps-blend.ps]" and "-" for spaces
    // ("edge-gradient-magnitude.ps"); the pixel list is searched first.
    // Null when absent or name is null.
    SHADER_CFG* getShader(const char* name);

    static void trimRight(char* text);   // trailing spaces cleared in place
    static char* trimLeft(char* text);   // past the leading spaces
    static char* trim(char* text);       // both

    std::vector<std::unique_ptr<SHADER_CFG>> lsPixelShader;
    std::vector<std::unique_ptr<SHADER_CFG>> lsVertexShader;
};

}  // namespace zeq
