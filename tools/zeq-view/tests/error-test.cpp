// Bad invocations of zeq-view: each ends with exit status 2, one line on
// stderr that names the bad argument or file, and no picture written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core_zeq/type-animation.h"
#include "view-fixture.h"
#include "view-inputs.h"

namespace view_test {

namespace {

// The inputs a case may use, made in the test's folder.
struct INPUTS {
    std::string png, sprite, gif, text, brokenAsset, brokenPng;
    std::string out;  // where a picture would go
};

struct BAD_CASE {
    const char* name;
    std::function<std::vector<std::string>(const INPUTS&)> arguments;
    std::vector<const char*> expected;                                   // fragments of the one line
};

void PrintTo(const BAD_CASE& c, std::ostream* out) { *out << c.name; }

class BadInvocationTest : public VIEW_TEST, public ::testing::WithParamInterface<BAD_CASE> {
protected:
    INPUTS makeInputs() const {
        INPUTS inputs;
        inputs.out = output();
        inputs.png = writePng("blue.png", 4, 4, {0, 0, 255});
        asset_writer::ASSET sprite = spriteAsset({0xFF0000, 0x00FF00});
        sprite.animations.push_back(asset_writer::animation("blink", 0, 1, 0.5f, zeq::TYPE_ANIMATION_FORWARD_LOOP));
        inputs.sprite = writeAsset("blink.spt", sprite);
        inputs.gif = std::string(CORE_ZEQ_TEST_DATA) + "/images/three-frames.gif";
        inputs.text = dir.write("notes.txt", "not a picture\n");
        // A deflated stream, so it is taken for an asset, holding no asset.
        asset_writer::BYTES deflated;
        std::string error;
        EXPECT_TRUE(asset_writer::deflate({'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 's', 's', 'e', 't'}, 9, deflated, error));
        inputs.brokenAsset = dir.write("broken.spt", std::string(deflated.begin(), deflated.end()));
        inputs.brokenPng = dir.write("broken.png", "\x89PNG\r\n\x1a\n cut short");
        return inputs;
    }
};

TEST_P(BadInvocationTest, FailsWithOneLineAndNoPicture) {
    const BAD_CASE& c = GetParam();
    const RUN result = run(c.arguments(makeInputs()));
    EXPECT_EQ(2, result.exitCode) << result.errors;
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors.size() - 1, result.errors.find('\n')) << "one line: " << result.errors;
    EXPECT_EQ(0u, result.errors.find("zeq-view: ")) << result.errors;
    for (const char* fragment : c.expected) EXPECT_NE(std::string::npos, result.errors.find(fragment)) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(output()));
}

using ARGS = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Table, BadInvocationTest,
    ::testing::Values(
        BAD_CASE{"missingFile", [](const INPUTS& in) { return ARGS{"/no/such/picture.png", "-o", in.out}; },
                 {"/no/such/picture.png", "no such file"}},
        BAD_CASE{"folderAsFile", [](const INPUTS& in) { return ARGS{"/tmp", "-o", in.out}; }, {"/tmp", "not a regular file"}},
        BAD_CASE{"unknownKind", [](const INPUTS& in) { return ARGS{in.text, "-o", in.out}; }, {"notes.txt", "unknown kind"}},
        BAD_CASE{"assetTheEngineRefuses", [](const INPUTS& in) { return ARGS{in.brokenAsset, "-o", in.out}; },
                 {"broken.spt", "the engine cannot load this asset", "("}},
        BAD_CASE{"imageTheEngineCannotDecode", [](const INPUTS& in) { return ARGS{in.brokenPng, "-o", in.out}; },
                 {"broken.png", "cannot decode"}},
        BAD_CASE{"outputMissing", [](const INPUTS& in) { return ARGS{in.png}; }, {"--output", "required"}},
        BAD_CASE{"outputWithoutPath", [](const INPUTS& in) { return ARGS{in.png, "-o"}; }, {"-o"}},
        BAD_CASE{"outputFolderMissing", [](const INPUTS& in) { return ARGS{in.png, "-o", "/no/such/folder/out.png"}; },
                 {"-o /no/such/folder/out.png", "does not exist"}},
        BAD_CASE{"unknownOption", [](const INPUTS& in) { return ARGS{in.png, "--zoom", "2", "-o", in.out}; }, {"--zoom"}},
        BAD_CASE{"sizeWithoutCross", [](const INPUTS& in) { return ARGS{in.png, "--size", "64", "-o", in.out}; }, {"--size 64", "WIDTHxHEIGHT"}},
        BAD_CASE{"sizeZero", [](const INPUTS& in) { return ARGS{in.png, "--size", "0x10", "-o", in.out}; }, {"--size 0x10", "1 to"}},
        BAD_CASE{"sizeTooLarge", [](const INPUTS& in) { return ARGS{in.png, "--size", "100000x10", "-o", in.out}; },
                 {"--size 100000x10", "1 to"}},
        BAD_CASE{"sizeNegative", [](const INPUTS& in) { return ARGS{in.png, "--size", "-4x4", "-o", in.out}; }, {"--size"}},
        BAD_CASE{"colourName", [](const INPUTS& in) { return ARGS{in.png, "--background", "red", "-o", in.out}; },
                 {"--background red", "#RRGGBB"}},
        BAD_CASE{"colourTooShort", [](const INPUTS& in) { return ARGS{in.png, "--background", "#12345", "-o", in.out}; },
                 {"--background #12345", "#RRGGBB"}},
        BAD_CASE{"colourNotHex", [](const INPUTS& in) { return ARGS{in.png, "--background", "#12345G", "-o", in.out}; },
                 {"--background #12345G"}},
        BAD_CASE{"gifFramePastTheEnd", [](const INPUTS& in) { return ARGS{in.gif, "--frame", "3", "-o", in.out}; },
                 {"--frame 3", "has 3 frame(s)"}},
        BAD_CASE{"spriteFramePastTheEnd", [](const INPUTS& in) { return ARGS{in.sprite, "--frame", "2", "-o", in.out}; },
                 {"--frame 2", "'blink'", "2 frame(s)"}},
        BAD_CASE{"imageFramePastTheEnd", [](const INPUTS& in) { return ARGS{in.png, "--frame", "1", "-o", in.out}; },
                 {"--frame 1", "single picture"}},
        BAD_CASE{"frameNotANumber", [](const INPUTS& in) { return ARGS{in.sprite, "--frame", "one", "-o", in.out}; },
                 {"--frame one"}},
        BAD_CASE{"unknownAnimation", [](const INPUTS& in) { return ARGS{in.sprite, "--anim", "run", "-o", in.out}; },
                 {"--anim run", "blink"}},
        BAD_CASE{"animationOfAnImage", [](const INPUTS& in) { return ARGS{in.png, "--anim", "run", "-o", in.out}; },
                 {"--anim run", "only assets"}},
        BAD_CASE{"frameWithAnimation", [](const INPUTS& in) { return ARGS{in.sprite, "--frame", "0", "--anim", "blink", "-o", in.out}; },
                 {"--frame", "--anim"}},
        BAD_CASE{"negativeTime", [](const INPUTS& in) { return ARGS{in.sprite, "--time", "-1", "-o", in.out}; }, {"--time"}},
        BAD_CASE{"timeNotANumber", [](const INPUTS& in) { return ARGS{in.sprite, "--time", "1s", "-o", in.out}; },
                 {"--time 1s", "seconds"}},
        BAD_CASE{"timeTooLong", [](const INPUTS& in) { return ARGS{in.sprite, "--time", "100000", "-o", in.out}; },
                 {"--time 100000", "at most"}}),
    [](const ::testing::TestParamInfo<BAD_CASE>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace view_test
