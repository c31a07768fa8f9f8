// The desktop host's --jvm and --no-jvm: what each asks for, that the two
// exclude each other, and that a line without either leaves the choice to
// the build (a JVM wherever the build found a JDK and the sanitizer lets one run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host-run.h"

namespace {

using desktop_test::HOST_RUN;
using zeq_desktop::DESKTOP_OPTIONS;
using zeq_desktop::JVM_MODE;

struct JVM_LINE {
    std::vector<std::string> words;
    JVM_MODE mode;
};

class JvmOptionsTest : public ::testing::TestWithParam<JVM_LINE> {};

TEST_P(JvmOptionsTest, TheFlagGivesItsMode) {
    DESKTOP_OPTIONS options;
    options.gameName = desktop_test::kGameName;
    const HOST_RUN run = desktop_test::runHost(GetParam().words, options, nullptr);
    ASSERT_TRUE(run.parsed) << run.err;
    EXPECT_EQ(GetParam().mode, options.jvm);
}

INSTANTIATE_TEST_SUITE_P(Lines, JvmOptionsTest,
                         ::testing::Values(JVM_LINE{{}, JVM_MODE::automatic}, JVM_LINE{{"--jvm"}, JVM_MODE::on},
                                           JVM_LINE{{"--no-jvm"}, JVM_MODE::off},
                                           JVM_LINE{{"--headless", "--no-jvm", "--frames", "3"}, JVM_MODE::off}));

TEST(JvmOptionsRefusedTest, JvmAndNoJvmTogetherAreRefusedWithOneLine) {
    DESKTOP_OPTIONS options;
    options.gameName = desktop_test::kGameName;
    const HOST_RUN run = desktop_test::runHost({"--jvm", "--no-jvm"}, options, nullptr);
    EXPECT_FALSE(run.parsed);
    EXPECT_EQ(2, run.status);
    const std::vector<std::string> lines = desktop_test::linesOf(run.err);
    ASSERT_EQ(1u, lines.size()) << run.err;
    EXPECT_NE(std::string::npos, lines[0].find("--no-jvm")) << lines[0];
}

}  // namespace
