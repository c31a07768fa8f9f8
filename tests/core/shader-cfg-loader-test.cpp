// The shader library loader: the names a stage is found by, the order its
// variables and the stage lists end up in, and stages whose GLSL a host keeps
// in files on its search paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_zeq/file-util.h"
#include "core_zeq/shader-cfg-loader.h"
#include "support/temp-dir.h"

namespace {

// Parses shader configuration text into pixel and vertex stages and checks how they are named,
// ordered and filled. Text goes into the loader's dictionary first; parserShaders or
// consolidatesFileShaderCFG then makes stages from it, and addVariablesFromContents attaches
// variables to the stages already made. The built-in library needs only parserCFGFromResource. The
// tests read the results from lsPixelShader and lsVertexShader, mostly as plain name lists, so a
// failure prints both orders.
std::vector<std::string> namesOf(const std::vector<std::unique_ptr<zeq::SHADER_CFG>>& list) {
    std::vector<std::string> names;
    for (const auto& stage : list) names.push_back(stage->fileName);
    return names;
}

std::vector<std::string> varNamesOf(const zeq::SHADER_CFG& stage) {
    std::vector<std::string> names;
    for (const auto& var : stage.lsVar) names.push_back(var->name);
    return names;
}

TEST(ShaderCfgLoader, FindsAStageByEveryNameForm) {
    zeq::SHADER_CFG_LOADER loader;
    ASSERT_TRUE(loader.parserCFGFromResource());
    // A host stage with spaces in its name, as the bracketed key spells it.
    ASSERT_TRUE(loader.parserCFGFromMemory("[ps-edge-gradient-magnitude.ps] = edge gradient magnitude.ps", '#'));
    // The stage from the memory text is looked up only after this call; the library stages can be
    // found without it, as the next test shows.
    loader.parserShaders();

    // 308 characters ending in a real stage name: a lookup that cut the text to fit a buffer or
    // matched only its end must not find blend.ps.
    const std::string tooLong = std::string(300, 'x') + "blend.ps";
    struct CASE {
        const char* name;
        const char* found;  // null: not found
    };
    // A ps- or vs- prefix is optional, but brackets are accepted only together with one, so
    // [blend.ps] fails. Hyphens may stand for the spaces of a stored name, letter case counts, and
    // the extension is required.
    const CASE cases[] = {
        {"blend.ps", "blend.ps"},
        {"ps-blend.ps", "blend.ps"},
        {"[ps-blend.ps]", "blend.ps"},
        {"vs-blend.ps", "blend.ps"},  // the prefix need not match the list
        {"[vs-blend.ps]", "blend.ps"},
        {"[blend.ps]", nullptr},
        {"blend", nullptr},
        {"Blend.ps", nullptr},
        {"edge-gradient-magnitude.ps", "edge gradient magnitude.ps"},
        {"ps-edge-gradient-magnitude.ps", "edge gradient magnitude.ps"},
        {"edge gradient magnitude.ps", "edge gradient magnitude.ps"},
        {"simple-texture.vs", "simple texture.vs"},
        {"[vs-scale.vs]", "scale.vs"},
        {"[ps-", nullptr},
        {"", nullptr},
        {tooLong.c_str(), nullptr},
        {nullptr, nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null name");
        const zeq::SHADER_CFG* stage = loader.getShader(c.name);
        if (c.found == nullptr) {
            EXPECT_EQ(nullptr, stage);
            continue;
        }
        ASSERT_NE(nullptr, stage);
        EXPECT_EQ(c.found, stage->fileName);
    }
}

TEST(ShaderCfgLoader, LibraryLoadsEachStageWithItsVariablesSortedAndEmptiesTheDictionary) {
    zeq::SHADER_CFG_LOADER loader;
    ASSERT_TRUE(loader.parserCFGFromResource());
    const zeq::SHADER_CFG* blend = loader.getShader("blend.ps");
    ASSERT_NE(nullptr, blend);
    // Not alphabetical: colorAdd has the type text rgb and follows invertSample, because variables
    // are grouped by type before name.
    const std::vector<std::string> order = {"disableSample1", "invertSample", "colorAdd", "junctionRemove"};
    EXPECT_EQ(order, varNamesOf(*blend));
    EXPECT_NE(std::string::npos, blend->code.find("sample1")) << "the stage carries its GLSL";
    // Both kinds of key, the stage's own and that of a variable, must be gone once the library is
    // loaded.
    EXPECT_FALSE(loader.keyExists("[ps-blend.ps]"));
    EXPECT_FALSE(loader.keyExists("[ps-blend.ps][rgb][colorAdd]"));
    // The second character from the end is the p of .ps or the v of .vs, so a stage put in the
    // wrong list is caught.
    for (const auto& stage : loader.lsPixelShader) EXPECT_EQ('p', stage->fileName.end()[-2]) << stage->fileName;
    for (const auto& stage : loader.lsVertexShader) EXPECT_EQ('v', stage->fileName.end()[-2]) << stage->fileName;
}

TEST(ShaderCfgLoader, VariablesAreAddedByTypeTextThenNameAndUnknownStagesIgnored) {
    zeq::SHADER_CFG_LOADER loader;
    // The lines are deliberately out of order. The key without a variable name and the one with an
    // extra bracket add no variable, and the ps-other.ps variable creates no stage because no line
    // declares that stage.
    ASSERT_TRUE(loader.parserCFGFromMemory(
        "[ps-glow.ps] = glow.ps\n"
        "[ps-glow.ps][vector3][a] = min 0 0 0 max 1 1 1 default 0 0 0\n"
        "[ps-glow.ps][float][z] = min 0 max 1 default 0\n"
        "[ps-glow.ps][rgba][b] = min 0 0 0 0 max 1 1 1 1 default 0 0 0 0\n"
        "[ps-glow.ps][rgb][c] = min 0 0 0 max 1 1 1 default 0 0 0\n"
        "[ps-glow.ps][vector2][d] = min 0 0 max 1 1 default 0 0\n"
        "[ps-glow.ps][float][m] = min 0 max 1 default 0 #boolean\n"
        "[ps-glow.ps][float] = min 0 max 1 default 0\n"
        "[ps-glow.ps][float][x][y] = min 0 max 1 default 0\n"
        "[ps-other.ps][float][q] = min 0 max 1 default 0\n",
        '#'));
    loader.parserShaders();
    loader.addVariablesFromContents();
    ASSERT_EQ(1u, loader.lsPixelShader.size()) << "only the named stage is added";
    const zeq::SHADER_CFG* glow = loader.getShader("glow.ps");
    ASSERT_NE(nullptr, glow);
    EXPECT_TRUE(glow->code.empty());
    // Type texts sort as float, rgb, rgba, vector2, vector3. The two floats come first as m, z,
    // although z was written earlier; then c, b, d and a follow by type, against the order of
    // their names.
    const std::vector<std::string> order = {"m", "z", "c", "b", "d", "a"};
    EXPECT_EQ(order, varNamesOf(*glow));
}

TEST(ShaderCfgLoader, SortsEachListByNameWithAStageBeforeItsVariants) {
    zeq::SHADER_CFG_LOADER loader;
    ASSERT_TRUE(loader.parserCFGFromMemory(
        "[ps-fade-twist-grid.ps] = fade twist grid.ps\n[ps-fade-radial.ps] = fade radial.ps\n"
        "[ps-blur-directional.ps] = blur directional.ps\n[ps-Zoom.ps] = Zoom.ps\n[ps-fade.ps] = fade.ps\n"
        "[ps-fade-twist.ps] = fade twist.ps\n[ps-blend.ps] = blend.ps\n"
        "[vs-simple-texture.vs] = simple texture.vs\n[vs-scale.vs] = scale.vs\n",
        '#'));
    loader.parserShaders();
    loader.sortShader();
    // A plain comparison of the full names would put "fade radial.ps" before "fade.ps", since a
    // space sorts below a dot. The stage must come ahead of its variants, and likewise "fade
    // twist.ps" ahead of "fade twist grid.ps". Zoom.ps leads because capitals sort before small
    // letters.
    const std::vector<std::string> pixel = {"Zoom.ps",        "blend.ps",      "blur directional.ps",
                                            "fade.ps",        "fade radial.ps", "fade twist.ps",
                                            "fade twist grid.ps"};
    const std::vector<std::string> vertex = {"scale.vs", "simple texture.vs"};
    EXPECT_EQ(pixel, namesOf(loader.lsPixelShader));
    EXPECT_EQ(vertex, namesOf(loader.lsVertexShader));
}

TEST(ShaderCfgLoader, TrimHelpersWorkOnSpacesOnly) {
    struct CASE {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    };
    const CASE cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {"    ", "", "", ""},
        {"", "", "", ""},
    };
    for (const CASE& c : cases) {
        // Each helper gets its own copy, as they take a writable buffer and trimRight shortens it
        // in place. The std::string keeps its old length after that, so the result is compared
        // through c_str() and not as a string.
        std::string left = c.text, right = c.text, both = c.text;
        EXPECT_STREQ(c.left, zeq::SHADER_CFG_LOADER::trimLeft(&left[0]));
        zeq::SHADER_CFG_LOADER::trimRight(&right[0]);
        EXPECT_STREQ(c.right, right.c_str());
        EXPECT_STREQ(c.both, zeq::SHADER_CFG_LOADER::trim(&both[0]));
    }
    EXPECT_EQ(nullptr, zeq::SHADER_CFG_LOADER::trim(nullptr));
}

// Gives each test a new loader and a directory with three stage files. The loader is never told
// the directory; it has to find the files by bare name through the util search paths.
class SHADER_FILES : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("glow.ps", "precision mediump float;\n\nvoid main(){}");  // no final line break
        dir.write("wobble.vs", "void main(){}\n");
        dir.write("empty.ps", "");
        util::addPath(dir.file("glow.ps").c_str());  // the directory joins the search list
    }
    test_support::TEMP_DIR dir;
    zeq::SHADER_CFG_LOADER loader;
};

TEST_F(SHADER_FILES, ReadShaderFromFileAppendsEveryLineWithALineBreak) {
    // Text already in the string must survive, because lines are appended to it. The last line of
    // glow.ps has no line break in the file and gains one here.
    std::string code = "// kept\n";
    EXPECT_TRUE(loader.readShaderFromFile("glow.ps", code));
    EXPECT_EQ("// kept\nprecision mediump float;\n\nvoid main(){}\n", code);
    std::string empty;
    EXPECT_TRUE(loader.readShaderFromFile("empty.ps", empty)) << "an empty file is still a file";
    EXPECT_EQ("", empty);
    // A failed read must leave the caller's string as it was, so the same string serves for the
    // failing calls that follow.
    std::string missing = "unchanged";
    EXPECT_FALSE(loader.readShaderFromFile("missing.ps", missing));
    EXPECT_EQ("unchanged", missing);
    EXPECT_FALSE(loader.readShaderFromFile(nullptr, missing));
    EXPECT_FALSE(loader.readShaderFromFile(dir.path().c_str(), missing)) << "a directory is not a shader file";
}

TEST_F(SHADER_FILES, ConsolidatesStagesFromFilesAndDuplicatesThemOnASecondCall) {
    // Only the glow.ps and wobble.vs entries become stages. missing.ps has a well-formed key but
    // no file to read, so it is left out without stopping the others.
    ASSERT_TRUE(loader.parserCFGFromMemory("[ps-glow.ps] = glow.ps\n"
                                           "[ps-glow.ps][float][power] = min 0 max 2 default 1\n"
                                           "[vs-wobble.vs] = wobble.vs\n"
                                           "[ps-missing.ps] = missing.ps\n"
                                           "[ps-x.ps] = empty.ps\n"  // too short a key for a stage file
                                           "[ps-wobble.vs] = wobble.vs\n",  // a pixel key must end in .ps]
                                           '#'));
    loader.consolidatesFileShaderCFG();
    // Has to follow the step that makes the stages, since a variable whose stage is not in the
    // lists is ignored.
    loader.addVariablesFromContents();
    ASSERT_EQ(std::vector<std::string>{"glow.ps"}, namesOf(loader.lsPixelShader));
    ASSERT_EQ(std::vector<std::string>{"wobble.vs"}, namesOf(loader.lsVertexShader));
    const zeq::SHADER_CFG* glow = loader.getShader("glow.ps");
    EXPECT_EQ("precision mediump float;\n\nvoid main(){}\n", glow->code);
    ASSERT_EQ(std::vector<std::string>{"power"}, varNamesOf(*glow));
    EXPECT_EQ(2.0f, glow->lsVar[0]->maxValue[0]);
    EXPECT_EQ("void main(){}\n", loader.lsVertexShader[0]->code);

    // The stage keys are still in the dictionary after the first call, and stages already in the
    // lists are not looked for, so both are appended again. A caller who wants one copy of each
    // calls this once.
    loader.consolidatesFileShaderCFG();
    const std::vector<std::string> twice = {"glow.ps", "glow.ps"};
    EXPECT_EQ(twice, namesOf(loader.lsPixelShader));
    EXPECT_EQ(2u, loader.lsVertexShader.size());
}

}  // namespace
