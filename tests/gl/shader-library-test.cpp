// The built-in shader library as a whole: every stage the table must hold,
// with its variables exactly as the loader yields them; the number of pixel
// and vertex stages; and every stage compiling, linking and keeping each of
// its variables and samplers an active uniform. The groups of the table are
// written separately: a group not yet present is skipped, so these checks
// hold now and bite as soon as a group arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core_zeq/shader-cfg-loader.h"
#include "core_zeq/shader-library.h"
#include "shader-library-expected.h"
#include "support/stage-harness.h"

namespace {

using test_support::EXPECTED_STAGE;
using test_support::EXPECTED_VAR;
using test_support::expectedShaderLibrary;

// The parser multiplies colour integers by the float nearest to 1/255; the
// table divides. Both agree well within this.
constexpr float kValueTolerance = 1e-6f;

// A row with a null name ends each group and is not counted, so a group that holds just that row
// gives 0. The tests below read 0 as "not present yet".
int rowsOf(const zeq::SHADER_RESOURCE* group) {
    int rows = 0;
    while (group[rows].name != nullptr) ++rows;
    return rows;
}

// Takes GROUP_ bits joined with |. The answer is false as soon as one group asked for has no rows;
// groups whose bit is not set are passed over, so a mask of 0 gives true.
bool groupsPresent(unsigned groups) {
    const std::pair<unsigned, const zeq::SHADER_RESOURCE*> all[] = {
        {test_support::GROUP_BASIC, zeq::kShaderStagesBasic},
        {test_support::GROUP_COLOUR, zeq::kShaderStagesColour},
        {test_support::GROUP_DISTORT, zeq::kShaderStagesDistort},
    };
    for (const auto& [bit, rows] : all)
        if ((groups & bit) != 0 && rowsOf(rows) == 0) return false;
    return true;
}

bool allGroupsPresent() {
    return groupsPresent(test_support::GROUP_BASIC | test_support::GROUP_COLOUR | test_support::GROUP_DISTORT);
}

// The length test comes first because size() - 3 would wrap round for a shorter name. With
// "wave.vs", 7 characters long, the comparison starts at 4 and finds ".vs"; a bare ".vs" does not
// count.
bool isVertexName(const std::string& name) { return name.size() > 3 && name.compare(name.size() - 3, 3, ".vs") == 0; }

// Returns a pointer into the expected table itself, or null for a name the table does not have;
// callers must handle the null.
const EXPECTED_STAGE* expectedStage(const std::string& name) {
    for (const EXPECTED_STAGE& stage : expectedShaderLibrary())
        if (name == stage.name) return &stage;
    return nullptr;
}

class ShaderLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here leaves SetUp() before sorting, and gtest then does not run the test body,
        // so no test looks at a partly filled loader.
        ASSERT_TRUE(loader.parserCFGFromResource());
        loader.sortShader();
    }

    // Looks for the very object, not for an equal name, so it works only with a pointer obtained
    // from this fixture's own loader.
    bool inList(const zeq::SHADER_CFG* stage, bool vertex) const {
        const auto& list = vertex ? loader.lsVertexShader : loader.lsPixelShader;
        return std::any_of(list.begin(), list.end(), [stage](const auto& entry) { return entry.get() == stage; });
    }

    zeq::SHADER_CFG_LOADER loader;
};

void expectVar(const EXPECTED_VAR& expected, const zeq::VAR_CFG& actual) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(expected.name, actual.name);
    // The type decides how many components the loop compares, so a mismatch must stop here. The
    // assertion leaves only this function; the caller goes on with the stage's next variable.
    ASSERT_EQ(expected.type, actual.varType);
    EXPECT_TRUE(actual.isValid);
    for (int k = 0; k < zeq::componentsOf(expected.type); ++k) {
        EXPECT_NEAR(expected.min[k], actual.minValue[k], kValueTolerance) << "min " << k;
        EXPECT_NEAR(expected.max[k], actual.maxValue[k], kValueTolerance) << "max " << k;
        EXPECT_NEAR(expected.def[k], actual.defaultValue[k], kValueTolerance) << "default " << k;
        // Compared without tolerance: the starting value must be the same float as the default,
        // not one worked out a second time.
        EXPECT_EQ(actual.defaultValue[k], actual.value[k]) << "value starts as the default, " << k;
    }
}

TEST_F(ShaderLibraryTest, EveryStageHoldsTheVariablesOfTheTable) {
    for (const EXPECTED_STAGE& expected : expectedShaderLibrary()) {
        SCOPED_TRACE(expected.name);
        const zeq::SHADER_CFG* stage = loader.getShader(expected.name);
        if (stage == nullptr) {
            // A stage is reported missing only when every group named in its mask has rows. If one
            // of them is still empty, the stage is passed over.
            if (groupsPresent(expected.groups)) ADD_FAILURE() << "stage missing from the library";
            continue;
        }
        EXPECT_EQ(expected.name, stage->fileName);
        // The ending of the name picks the list: ".vs" must be in lsVertexShader, anything else in
        // lsPixelShader.
        EXPECT_TRUE(inList(stage, isVertexName(expected.name))) << "stage in the wrong list";
        EXPECT_FALSE(stage->code.empty());
        // The loop below uses one index for both lists, so their lengths must match first.
        // Variables are then paired by position, which makes their order part of the check.
        ASSERT_EQ(expected.vars.size(), stage->lsVar.size());
        for (size_t i = 0; i < expected.vars.size(); ++i) expectVar(expected.vars[i], *stage->lsVar[i]);
    }
}

TEST_F(ShaderLibraryTest, HoldsOnlyStagesOfTheTableEachOnce) {
    std::set<std::string> seen;
    for (const zeq::SHADER_RESOURCE* row = zeq::resourceShader(); row->name != nullptr; ++row) {
        EXPECT_NE(nullptr, expectedStage(row->name)) << "unexpected stage '" << row->name << "'";
        // insert() reports false in its second member when the name is already in the set, which
        // is how a repeated row shows up.
        EXPECT_TRUE(seen.insert(row->name).second) << "stage '" << row->name << "' twice";
        EXPECT_NE(nullptr, row->code) << row->name;
        EXPECT_NE(nullptr, row->cfg) << row->name;
    }
    // The table walked above must have as many distinct names as the three groups have rows
    // together. A group left out of the table, or a name shared by two groups, breaks the
    // equality; an empty group adds 0.
    EXPECT_EQ(rowsOf(zeq::kShaderStagesBasic) + rowsOf(zeq::kShaderStagesColour) + rowsOf(zeq::kShaderStagesDistort),
              static_cast<int>(seen.size()));
    EXPECT_EQ(seen.size(), loader.lsPixelShader.size() + loader.lsVertexShader.size())
        << "every row is one stage, and the configuration texts add none";
}

TEST_F(ShaderLibraryTest, EachGroupPresentHoldsItsNumberOfStages) {
    // This group has no guard: unlike the other two it must be there.
    EXPECT_EQ(test_support::kBasicStages, rowsOf(zeq::kShaderStagesBasic));
    if (rowsOf(zeq::kShaderStagesColour) != 0) {
        EXPECT_EQ(test_support::kColourStages, rowsOf(zeq::kShaderStagesColour));
    }
    if (rowsOf(zeq::kShaderStagesDistort) != 0) {
        EXPECT_EQ(test_support::kDistortStages, rowsOf(zeq::kShaderStagesDistort));
    }
}

TEST_F(ShaderLibraryTest, WholeLibraryHasItsPixelAndVertexStages) {
    if (!allGroupsPresent()) GTEST_SKIP() << "counted once every group of the table is present";
    EXPECT_EQ(static_cast<size_t>(test_support::kPixelStages), loader.lsPixelShader.size());
    EXPECT_EQ(static_cast<size_t>(test_support::kVertexStages), loader.lsVertexShader.size());
}

// What a stage's program must keep active besides its variables.
std::vector<std::string> samplerUniforms(const EXPECTED_STAGE* expected) {
    // A stage unknown to the table adds no requirement here; HoldsOnlyStagesOfTheTableEachOnce is
    // the test that reports it.
    if (expected == nullptr) return {};
    switch (expected->samplers) {
        case test_support::SAMPLERS_ONE_TEXTURE: return {"sample0"};
        case test_support::SAMPLERS_TWO_TEXTURES: return {"sample0", "sample1"};
        case test_support::SAMPLERS_IMAGE: return {"Image"};
        case test_support::SAMPLERS_VERTEX: return {"mvpMatrix"};
    }
    return {};
}

TEST_F(ShaderLibraryTest, EveryStageLinksAndKeepsItsVariablesActive) {
    // The pixel stages go first, then the vertex stages; the flag also tells activeUniforms()
    // which kind of code it gets.
    for (const bool vertex : {false, true}) {
        for (const auto& stage : vertex ? loader.lsVertexShader : loader.lsPixelShader) {
            SCOPED_TRACE(stage->fileName);
            std::vector<std::string> active;
            ASSERT_TRUE(test_support::activeUniforms(stage->code.c_str(), vertex, active));
            std::vector<std::string> required = samplerUniforms(expectedStage(stage->fileName));
            // GL may drop a uniform that does not affect the result, so a variable that is
            // configured and declared but never used by the code fails here.
            for (const auto& var : stage->lsVar) required.push_back(var->name);
            for (const std::string& name : required)
                EXPECT_NE(std::find(active.begin(), active.end(), name), active.end())
                    << "'" << name << "' is not an active uniform";
        }
    }
}

}  // namespace
