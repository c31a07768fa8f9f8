// Variable descriptions of shader stages: how a value text becomes minimum,
// maximum and default, when it is rejected and with which message, and how
// a stage adds, replaces and finds its variables.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "core_zeq/shader-cfg.h"

namespace {

using zeq::TYPE_VAR_SHADER;
using F4 = std::array<float, 4>;

// One step of an 8-bit colour channel. An integer n in a colour text is expected as n * k255, so
// 51 becomes 0.2 and 255 becomes 1.
constexpr float k255 = 1.0f / 255.0f;

// One row of the parsing table. F4 has room for the widest kind, and a shorter initialiser leaves
// the other elements at zero. Rows with valid set to false leave min, max and def empty because
// the test never compares them.
struct VAR_CASE {
    const char* what;
    TYPE_VAR_SHADER type;
    const char* text;
    bool valid;
    F4 min, max, def;
};

// Compares just the first count elements, so a vector2 row says nothing about what the parser
// leaves in elements 2 and 3. The expectations are non-fatal, so one run reports each wrong
// component along with its list name and index.
void expectComponents(const float* actual, const F4& expected, int count, const char* list) {
    for (int k = 0; k < count; ++k) EXPECT_NEAR(expected[k], actual[k], 1e-6f) << list << "[" << k << "]";
}

TEST(VarCfg, ParsesValueTexts) {
    // A valid text has three keywords plus three lists of n numbers, so 6 tokens for a float and 9
    // for a vector2. The total alone is not enough: "7 min 1 2 max 3 4 default 5" has 9 tokens but
    // leaves default one value short. In colour kinds the dot decides per number: in "max 1.0 1
    // 2.5" the 1 becomes 1/255, while 2.5 is kept and not clamped. Integers wrap to 8 bits, so 256
    // gives 0 and -1 gives 255, which is 1.
    const VAR_CASE cases[] = {
        {"rgb integers are 0-255", zeq::TYPE_VAR_RGB, "min 0 0 0 max 255 255 255 default 255 0 0", true,
         {0, 0, 0}, {1, 1, 1}, {1, 0, 0}},
        {"the same text for a vector3 stays as written", zeq::TYPE_VAR_VEC3,
         "min 0 0 0 max 255 255 255 default 255 0 0", true, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}},
        {"colour integers keep their low 8 bits", zeq::TYPE_VAR_RGB, "min 256 -1 511 max 51 1 128 default 0 0 0",
         true, {0, 1, 1}, {0.2f, k255, 128 * k255}, {0, 0, 0}},
        {"colour numbers with a dot are read as floats", zeq::TYPE_VAR_RGB,
         "min 0.5 0 0 max 1.0 1 2.5 default 0.25 0.0 255", true, {0.5f, 0, 0}, {1, k255, 2.5f}, {0.25f, 0, 1}},
        {"rgba takes four of each", zeq::TYPE_VAR_RGBA, "min 0 0 0 0 max 255 255 255 255 default 51 51 51 0", true,
         {0, 0, 0, 0}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 0}},
        {"vector2", zeq::TYPE_VAR_VEC2, "min -1 -1 max 1.5 1.5 default 0.5 0.5", true, {-1, -1}, {1.5f, 1.5f},
         {0.5f, 0.5f}},
        {"keywords in another order", zeq::TYPE_VAR_FLOAT, "default 1 min 0 max 2", true, {0}, {2}, {1}},
        {"double spaces and lone tabs are no tokens", zeq::TYPE_VAR_FLOAT, "min  0 \t max 1  default 0.5", true,
         {0}, {1}, {0.5f}},
        {"a seventh token", zeq::TYPE_VAR_FLOAT, "min 0.0 max 1.0 default 0.5 7", false, {}, {}, {}},
        {"9 tokens with 3 minimum values", zeq::TYPE_VAR_VEC2, "min 1 2 3 max 4 default 5 6", false, {}, {}, {}},
        {"numbers before the first keyword belong to no list", zeq::TYPE_VAR_VEC2, "7 min 1 2 max 3 4 default 5",
         false, {}, {}, {}},
        {"a tab inside a token does not separate", zeq::TYPE_VAR_FLOAT, "min\t0 max 1 default 0.5", false, {}, {},
         {}},
        {"a kind outside 1-5", static_cast<TYPE_VAR_SHADER>(6), "min 0 max 1 default 0.5", false, {}, {}, {}},
        {"no text", zeq::TYPE_VAR_FLOAT, nullptr, false, {}, {}, {}},
    };
    for (const VAR_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // The null buffer with size 0 shows that a caller may decline the message, for rejected
        // texts as well.
        const zeq::VAR_CFG var(c.type, "v", c.text, nullptr, 0);
        ASSERT_EQ(c.valid, var.isValid);
        // Name and kind are checked before the skip below, because a rejected variable must still
        // carry both.
        EXPECT_EQ("v", var.name);
        EXPECT_EQ(c.type, var.varType);
        if (!c.valid) continue;
        // Reached for accepted rows only, so componentsOf is not asked about the kind 6 row.
        const int n = zeq::componentsOf(c.type);
        expectComponents(var.minValue, c.min, n, "min");
        expectComponents(var.maxValue, c.max, n, "max");
        expectComponents(var.defaultValue, c.def, n, "default");
        // The current value has to start out equal to the default.
        expectComponents(var.value, c.def, n, "value");
    }
}

// Neighbouring floats near 1/255 differ by about 5e-10, far below the 1e-6 tolerance of the table
// test, so this test compares the exact bits instead.
TEST(VarCfg, ColourUnitIsTheFloatNearestTo1Over255) {
    const zeq::VAR_CFG var(zeq::TYPE_VAR_RGB, "c", "min 1 0 0 max 255 255 255 default 0 0 0", nullptr, 0);
    ASSERT_TRUE(var.isValid);
    uint32_t bits = 0;
    std::memcpy(&bits, &var.minValue[0], sizeof(bits));
    EXPECT_EQ(0x3B808081u, bits);
    EXPECT_EQ(1.0f, var.maxValue[0]) << "255 units make exactly one";
}

TEST(VarCfg, RejectionMessages) {
    struct CASE {
        TYPE_VAR_SHADER type;
        const char* text;
        const char* message;
    };
    // The token count is reported first, against 3 + 3 * n: 6, 9, 12 or 15. Once it fits, a list
    // of the wrong length is named with its expected and found lengths. A wrong min is named only
    // if the other two lists fit: "min 1 max 2 3 default 5 6 7" has one minimum and three
    // defaults, and the message names default. Kind 0 has no size to expect and gets a fixed text.
    const CASE cases[] = {
        {zeq::TYPE_VAR_FLOAT, "min 0 max 1", "variable speed invalid. expected size: 6 . size found:4"},
        {zeq::TYPE_VAR_VEC3, "", "variable speed invalid. expected size: 12 . size found:0"},
        {zeq::TYPE_VAR_VEC2, "min 0 max 1 default 2", "variable speed invalid. expected size: 9 . size found:6"},
        {zeq::TYPE_VAR_RGBA, "min 0 max 1 default 2", "variable speed invalid. expected size: 15 . size found:6"},
        {zeq::TYPE_VAR_VEC2, "min 1 2 3 max 4 default 5 6",
         "variable speed invalid. argument expected 'max': 2 . cfg:1"},
        {zeq::TYPE_VAR_VEC2, "min 1 max 2 3 default 5 6 7",
         "variable speed invalid. argument expected 'default': 2 . cfg:3"},
        {zeq::TYPE_VAR_VEC2, "min 1 2 3 max 4 5 default 6",
         "variable speed invalid. argument expected 'default': 2 . cfg:1"},
        {zeq::TYPE_VAR_RGB, "min 1 2 3 4 max 5 6 default 7 8 9",
         "variable speed invalid. argument expected 'max': 3 . cfg:2"},
        {zeq::TYPE_VAR_RGB, "min 1 2 3 4 max 5 6 7 default 8 9",
         "variable speed invalid. argument expected 'default': 3 . cfg:2"},
        {zeq::TYPE_VAR_RGB, "0 min 1 2 max 3 4 5 default 6 7 8",
         "variable speed invalid. argument expected 'min': 3 . cfg:2"},
        {static_cast<TYPE_VAR_SHADER>(0), "min 0 max 1 default 0", "couldn't just happen"},
    };
    for (const CASE& c : cases) {
        // The initial text makes an unwritten buffer distinguishable from an empty message.
        char message[128] = "untouched";
        const zeq::VAR_CFG var(c.type, "speed", c.text, message, sizeof(message));
        EXPECT_FALSE(var.isValid) << c.text;
        EXPECT_STREQ(c.message, message) << c.text;
    }

    // Twelve bytes hold eleven characters and the terminator, which is where "variable sp" ends.
    char small[12] = "untouched";
    const zeq::VAR_CFG truncated(zeq::TYPE_VAR_FLOAT, "speed", "min", small, sizeof(small));
    EXPECT_STREQ("variable sp", small) << "the message is cut to the buffer";
    char none[12] = "untouched";
    // With size 0 not even a terminator may be written, although the pointer is valid.
    const zeq::VAR_CFG sizeZero(zeq::TYPE_VAR_FLOAT, "speed", "min", none, 0);
    EXPECT_STREQ("untouched", none);
    char valid[12] = "untouched";
    // Success leaves the buffer alone, so callers must look at isValid and not at the message
    // text.
    const zeq::VAR_CFG accepted(zeq::TYPE_VAR_FLOAT, "speed", "min 0 max 1 default 0", valid, sizeof(valid));
    EXPECT_TRUE(accepted.isValid);
    EXPECT_STREQ("untouched", valid);
}

TEST(ShaderCfg, TypeNamesOfTheLanguage) {
    // The number 0 marks names that must be refused. Matching is case-sensitive, as "Float" and
    // "RGB" show.
    const std::pair<const char*, int> names[] = {
        {"float", zeq::TYPE_VAR_FLOAT},  {"vector3", zeq::TYPE_VAR_VEC3}, {"vector", zeq::TYPE_VAR_VEC3},
        {"vetor", zeq::TYPE_VAR_VEC3},   {"xyz", zeq::TYPE_VAR_VEC3},     {"vector2", zeq::TYPE_VAR_VEC2},
        {"vetor2", zeq::TYPE_VAR_VEC2},  {"xy", zeq::TYPE_VAR_VEC2},      {"color", zeq::TYPE_VAR_RGB},
        {"cor", zeq::TYPE_VAR_RGB},      {"rgb", zeq::TYPE_VAR_RGB},      {"color-rgba", zeq::TYPE_VAR_RGBA},
        {"rgba", zeq::TYPE_VAR_RGBA},    {"Float", 0},                    {"vec3", 0},
        {"RGB", 0},                      {"", 0},                         {nullptr, 0},
    };
    // Each kind gets a text of its own size: a name mapped to a kind of another
    // size is rejected, one mapped to a kind of the same size shows in varType.
    const char* textOf[] = {"min 0 max 1 default 1", "min 0 max 1 default 1", "min 0 0 0 max 1 1 1 default 1 1 1",
                            "min 0 0 max 1 1 default 1 1", "min 0 0 0 max 1 1 1 default 1 1 1",
                            "min 0 0 0 0 max 1 1 1 1 default 1 1 1 1"};
    for (const auto& [typeName, type] : names) {
        SCOPED_TRACE(typeName ? typeName : "null type");
        // A new stage for each name keeps a variable from an earlier round from satisfying the
        // lookup.
        zeq::SHADER_CFG stage("s.ps");
        // The kind's numeric value is the index into textOf, so renumbering the kinds means
        // reordering that array. Entry 0 is a well-formed float text, which leaves the type name
        // as the sole reason for refusal.
        stage.addVar(typeName, "v", textOf[type]);
        const zeq::VAR_CFG* var = stage.getVarByName("v");
        if (type == 0) {
            EXPECT_EQ(nullptr, var);
            continue;
        }
        ASSERT_NE(nullptr, var);
        EXPECT_EQ(type, var->varType);
    }
}

// A name occurs at most once in a stage. Adding it again drops the old entry before the new one
// has proved valid, so a failed replacement loses the variable.
TEST(ShaderCfg, AddingAgainReplacesAndAnInvalidReplacementRemoves) {
    zeq::SHADER_CFG stage("s.ps");
    stage.addVar("float", "a", "min 0 max 1 default 0.5");
    stage.addVar("float", "b", "min 0 max 1 default 0.5");
    stage.addVar("float", "a", "min 0 max 2 default 1");
    ASSERT_EQ(2u, stage.lsVar.size());
    EXPECT_EQ("b", stage.lsVar[0]->name);
    EXPECT_EQ("a", stage.lsVar[1]->name) << "the replacement is added at the end";
    EXPECT_EQ(2.0f, stage.getVarByName("a")->maxValue[0]);

    // Seven tokens where a float needs six.
    stage.addVar("float", "a", "min 0 max 2 default 1 9");
    EXPECT_EQ(nullptr, stage.getVarByName("a")) << "an invalid second text leaves neither";
    stage.addVar("float", "b", "min 0 max 1 default 0.5");
    // The text is valid here, so the removal comes from the type name alone.
    stage.addVar("unknown", "b", "min 0 max 1 default 0.5");
    EXPECT_EQ(nullptr, stage.getVarByName("b")) << "an unknown type still removes the old variable";
    EXPECT_TRUE(stage.lsVar.empty());
    stage.addVar("float", nullptr, "min 0 max 1 default 0.5");
    EXPECT_TRUE(stage.lsVar.empty());
}

// Kinds are interleaved so that an index within a kind differs from the list position: f1 is float
// 1 but sits at position 3. Colour lookups count rgb and rgba together, and vector lookups count
// vector2 and vector3 together.
TEST(ShaderCfg, FindsVariablesByNameAndByKindIndex) {
    zeq::SHADER_CFG stage("s.ps");
    stage.addVar("float", "f0", "min 0 max 1 default 0");
    stage.addVar("rgb", "c0", "min 0 0 0 max 1 1 1 default 0 0 0");
    stage.addVar("vector2", "v0", "min 0 0 max 1 1 default 0 0");
    stage.addVar("float", "f1", "min 0 max 1 default 0");
    stage.addVar("rgba", "c1", "min 0 0 0 0 max 1 1 1 1 default 0 0 0 0");
    stage.addVar("vector3", "v1", "min 0 0 0 max 1 1 1 default 0 0 0");
    ASSERT_EQ(6u, stage.lsVar.size());

    // Member pointers let one loop put the three getters through the same checks.
    struct CASE {
        zeq::VAR_CFG* (zeq::SHADER_CFG::*get)(unsigned);
        const char* first;
        const char* second;
    };
    const CASE cases[] = {{&zeq::SHADER_CFG::getVarFloat, "f0", "f1"},
                          {&zeq::SHADER_CFG::getVarColor, "c0", "c1"},
                          {&zeq::SHADER_CFG::getVarVector, "v0", "v1"}};
    for (const CASE& c : cases) {
        // Fatal checks, because the lines below dereference both results.
        ASSERT_NE(nullptr, (stage.*c.get)(0));
        ASSERT_NE(nullptr, (stage.*c.get)(1));
        EXPECT_EQ(c.first, (stage.*c.get)(0)->name);
        EXPECT_EQ(c.second, (stage.*c.get)(1)->name);
        // Each group has two members, so index 2 is the first one past the end and must give null.
        EXPECT_EQ(nullptr, (stage.*c.get)(2));
    }
    // Comparing addresses proves that the lookup returns the stored object itself, so changes made
    // through it reach the stage.
    EXPECT_EQ(stage.lsVar[4].get(), stage.getVarByName("c1"));
    EXPECT_EQ(nullptr, stage.getVarByName("C1"));
    EXPECT_EQ(nullptr, stage.getVarByName(nullptr));
    EXPECT_EQ("s.ps", stage.fileName);
    // A null file name is accepted and becomes an empty string.
    EXPECT_EQ("", zeq::SHADER_CFG(nullptr).fileName);
}

}  // namespace
