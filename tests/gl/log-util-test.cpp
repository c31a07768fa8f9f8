// Logging: levels, tags and priorities, error texts printed once per
// process, literal '%' in messages, the failure helpers, the script hook,
// message formatting, the text helpers, and the GL error and GL string
// reports against the real GL context. What is logged is read back through
// the log capture.
#include "core_zeq/log-util.h"

#include <GLES2/gl2.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/gl-fixture.h"
#include "support/log-capture.h"

using namespace log_util;
using test_support::GL_TEST;
using test_support::LOG_CAPTURE;
using test_support::LOGGED_LINE;

namespace {

// Android log priorities: warnings go out at debug priority.
constexpr int kWarnPriority = 3;
constexpr int kInfoPriority = 4;
constexpr int kErrorPriority = 6;
constexpr int kRepeats = 3;
constexpr TYPE_LOG kUnknownLevel = static_cast<TYPE_LOG>(3);

// Error texts print once for the life of the process, so every case logs a
// text no other case (nor another run of the same case in this process)
// has logged.
std::string uniqueText(const std::string& what) {
    static int serial = 0;
    return what + " #" + std::to_string(++serial);
}

std::string withFileAndLine(const std::string& file, int line, const std::string& message) {
    return "File[" + file + "] line[" + std::to_string(line) + "]\n" + message + "\n";
}

void expectLine(const LOGGED_LINE& line, int priority, const char* tag, const std::string& text) {
    EXPECT_EQ(line.priority, priority) << text;
    EXPECT_EQ(line.tag, tag) << text;
    EXPECT_EQ(line.text, text);
}

TEST(LogTag, ErrorTextPrintsOnceWhileWarningAndInfoPrintEveryTime) {
    const struct {
        TYPE_LOG level;
        const char* tag;
        int priority;
        size_t printed;
    } cases[] = {
        {TYPE_LOG_ERROR, "ERROR", kErrorPriority, 1},
        {TYPE_LOG_INFO, "INFO", kInfoPriority, kRepeats},
        {TYPE_LOG_WARN, "WARN", kWarnPriority, kRepeats},
        {kUnknownLevel, "ERROR", kErrorPriority, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.tag + std::string(" level ") + std::to_string(row.level));
        const std::string text = uniqueText("texture missing: hero.png");
        LOG_CAPTURE capture;
        for (int i = 0; i < kRepeats; ++i) log_tag(row.level, row.tag, "%s", text.c_str());
        ASSERT_EQ(capture.lines().size(), row.printed);
        for (const LOGGED_LINE& line : capture.lines()) expectLine(line, row.priority, row.tag, text);
    }
}

TEST(LogTag, FormatsMessagesOfAnyLength) {
    constexpr size_t kLongMessage = 10000;
    const std::string tail(kLongMessage, 'x');
    LOG_CAPTURE capture;
    log_tag(TYPE_LOG_INFO, "INFO", "%d:%s:%c", 42, tail.c_str(), '!');
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "42:" + tail + ":!");
}

TEST(LogTagFileAndLine, LevelChoosesTagAndPriorityAndTheFileShowsItsBaseName) {
    constexpr int kLine = 27;
    const struct {
        TYPE_LOG level;
        const char* tag;
        int priority;
    } cases[] = {
        {TYPE_LOG_ERROR, "ERROR", kErrorPriority},
        {TYPE_LOG_INFO, "INFO", kInfoPriority},
        {TYPE_LOG_WARN, "WARN", kWarnPriority},
    };
    for (const auto& row : cases) {
        const std::string text = uniqueText("scene not found");
        LOG_CAPTURE capture;
        EXPECT_EQ(log_tag_file_and_line(kLine, "C:\\game\\src\\scene.cpp", row.level, "%s", text.c_str()), 0);
        ASSERT_EQ(capture.lines().size(), 1u) << row.tag;
        expectLine(capture.lines()[0], row.priority, row.tag, withFileAndLine("scene.cpp", kLine, text));
    }
    LOG_CAPTURE capture;
    EXPECT_EQ(log_tag_file_and_line(kLine, "scene.cpp", kUnknownLevel, "%s", uniqueText("silent").c_str()),
              0);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(LogTagFileAndLine, SameErrorFromTwoLinesPrintsTwiceFromOneLineOnce) {
    constexpr int kFirstLine = 10, kSecondLine = 11;
    const std::string text = uniqueText("mesh has no vertices");
    LOG_CAPTURE capture;
    for (int line : {kFirstLine, kFirstLine, kSecondLine, kSecondLine})
        log_tag_file_and_line(line, "src/mesh.cpp", TYPE_LOG_ERROR, "%s", text.c_str());
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].text, withFileAndLine("mesh.cpp", kFirstLine, text));
    EXPECT_EQ(capture.lines()[1].text, withFileAndLine("mesh.cpp", kSecondLine, text));
}

TEST(PrintColored, ColourChoosesLevelAndTag) {
    const struct {
        COLOR_TERMINAL colour;
        const char* tag;
        int priority;
    } cases[] = {
        {COLOR_TERMINAL_ERROR, "ERROR", kErrorPriority},
        {COLOR_TERMINAL_WARN, "WARN", kWarnPriority},
        {COLOR_TERMINAL_INFO, "INFO", kInfoPriority},
        {static_cast<COLOR_TERMINAL>(7), "INFO", kInfoPriority},
    };
    for (const auto& row : cases) {
        const std::string text = uniqueText("coloured");
        LOG_CAPTURE capture;
        print_colored(row.colour, "%s", text.c_str());
        ASSERT_EQ(capture.lines().size(), 1u) << row.tag;
        expectLine(capture.lines()[0], row.priority, row.tag, text);
    }
}

// Each logging function with a message `text` that is already formatted,
// the line it is expected to log, and whether it runs the script hook.
struct LOGGING_CALL {
    const char* name;
    std::function<void(const std::string& text)> log;
    std::function<std::string(const std::string& text)> logged;
    bool runsScriptHook;
};

constexpr int kCallLine = 5;
std::string asIs(const std::string& text) { return text; }
std::string fromCallSite(const std::string& text) { return withFileAndLine("call.cpp", kCallLine, text); }

const LOGGING_CALL kLoggingCalls[] = {
    {"log_tag", [](const std::string& t) { log_tag(TYPE_LOG_ERROR, "ERROR", "%s", t.c_str()); }, asIs, false},
    {"log_tag_file_and_line",
     [](const std::string& t) {
         log_tag_file_and_line(kCallLine, "call.cpp", TYPE_LOG_ERROR, "%s", t.c_str());
     },
     fromCallSite, false},
    {"fail", [](const std::string& t) { fail(kCallLine, "call.cpp", "%s", t.c_str()); }, fromCallSite, true},
    {"onFailed", [](const std::string& t) { onFailed(nullptr, "call.cpp", kCallLine, "%s", t.c_str()); },
     fromCallSite, true},
    {"print_colored", [](const std::string& t) { print_colored(COLOR_TERMINAL_ERROR, "%s", t.c_str()); },
     asIs, false},
};

TEST(LogUtil, EveryFunctionPrintsPercentSignsLiterally) {
    for (const LOGGING_CALL& call : kLoggingCalls) {
        // A formatted message used as a format again would turn "%%" into "%".
        const std::string text = uniqueText("loaded 100%% of 5%%");
        LOG_CAPTURE capture;
        call.log(text);
        ASSERT_EQ(capture.lines().size(), 1u) << call.name;
        EXPECT_EQ(capture.lines()[0].text, call.logged(text)) << call.name;
    }
}

TEST(LogUtil, FailAndOnFailedReturnFalseAndLogAnErrorOnce) {
    constexpr int kLine = 88;
    const struct {
        const char* name;
        std::function<bool(const std::string& text)> call;
    } cases[] = {
        {"fail", [](const std::string& t) { return fail(kLine, "assets/loader.cpp", "bad %s", t.c_str()); }},
        {"onFailed",
         [](const std::string& t) {
             return onFailed(nullptr, "assets/loader.cpp", kLine, "bad %s", t.c_str());
         }},
    };
    for (const auto& row : cases) {
        const std::string text = uniqueText("header");
        LOG_CAPTURE capture;
        EXPECT_FALSE(row.call(text)) << row.name;
        EXPECT_FALSE(row.call(text)) << row.name;
        ASSERT_EQ(capture.lines().size(), 1u) << row.name << ": an identical error prints once";
        expectLine(capture.lines()[0], kErrorPriority, "ERROR",
                   withFileAndLine("loader.cpp", kLine, "bad " + text));
    }
}

TEST(LogUtil, OnFailedFlushesAndClosesTheStream) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int readEnd = ends[0];
    // Non-blocking, so a stream left open shows as EAGAIN instead of a hang.
    ASSERT_EQ(fcntl(readEnd, F_SETFL, O_NONBLOCK), 0);
    FILE* stream = fdopen(ends[1], "w");
    ASSERT_NE(stream, nullptr);
    const char kBuffered[] = "still in the FILE buffer";
    std::fputs(kBuffered, stream);

    LOG_CAPTURE capture;
    EXPECT_FALSE(onFailed(stream, "reader.cpp", 3, "%s", uniqueText("truncated file").c_str()));
    EXPECT_EQ(capture.lines().size(), 1u);

    char received[sizeof(kBuffered)] = {};
    EXPECT_EQ(read(readEnd, received, sizeof(received)), static_cast<ssize_t>(std::strlen(kBuffered)));
    EXPECT_STREQ(received, kBuffered);
    // End of file comes only once the last write end is closed.
    EXPECT_EQ(read(readEnd, received, sizeof(received)), 0) << "errno " << errno;
    close(readEnd);
}

// The hook records how many lines had been logged when it ran.
LOG_CAPTURE* hookCapture = nullptr;
int hookCalls = 0;
size_t linesWhenHookRan = 0;

void recordHook() {
    ++hookCalls;
    linesWhenHookRan = hookCapture->lines().size();
}

class SCRIPT_HOOK_SET {
public:
    explicit SCRIPT_HOOK_SET(LOG_CAPTURE& capture) {
        hookCapture = &capture;
        hookCalls = 0;
        setScriptPrintLine(recordHook);
    }
    ~SCRIPT_HOOK_SET() {
        setScriptPrintLine(nullptr);
        hookCapture = nullptr;
    }
};

TEST(ScriptHook, FailAndOnFailedRunItBeforeLoggingTheError) {
    for (const LOGGING_CALL& call : kLoggingCalls) {
        LOG_CAPTURE capture;
        const SCRIPT_HOOK_SET hook(capture);
        call.log(uniqueText("script error"));
        EXPECT_EQ(hookCalls, call.runsScriptHook ? 1 : 0) << call.name;
        EXPECT_EQ(capture.lines().size(), 1u) << call.name;
        if (call.runsScriptHook) {
            EXPECT_EQ(linesWhenHookRan, 0u) << call.name << ": the hook ran after the error was logged";
        }
    }
}

TEST(ScriptHook, NullRemovesIt) {
    LOG_CAPTURE capture;
    {
        const SCRIPT_HOOK_SET hook(capture);
        setScriptPrintLine(nullptr);
        fail(1, "a.cpp", "%s", uniqueText("no hook").c_str());
        EXPECT_EQ(hookCalls, 0);
    }
    EXPECT_EQ(capture.lines().size(), 1u);
}

// Calls formatNewMessage the way a variadic caller does.
char* formatWithLength(unsigned long length, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = formatNewMessage(length, format, args);
    va_end(args);
    return text;
}

TEST(FormatNewMessage, FormatsAtMostLengthCharactersAndTerminates) {
    const struct {
        unsigned long length;
        const char* expected;
    } cases[] = {{11, "frame 42 ok"}, {5, "frame"}, {0, ""}};
    for (const auto& row : cases) {
        char* text = formatWithLength(row.length, "frame %d %s", 42, "ok");
        EXPECT_STREQ(text, row.expected);
        EXPECT_EQ(text[row.length], '\0');
        delete[] text;
    }
}

TEST(Basename, PointsIntoThePathAtTheBaseName) {
    const struct {
        const char* path;
        size_t offset;
    } cases[] = {
        {"a\\b\\c.txt", 4},         // backslashes separate as well
        {"src/render/mesh", 11},    //
        {"mixed\\dir/file.h", 10},  // both kinds in one path
        {"abc", 0},                 // no separator: the argument itself
        {"", 0},                    //
        {"dir/", 3},                // a final separator: points at it
    };
    for (const auto& row : cases) EXPECT_EQ(log_util::basename(row.path), row.path + row.offset) << row.path;
    EXPECT_STREQ(log_util::basename(nullptr), "nullptr");
}

TEST(ReplaceString, ReplacesEveryOccurrenceLeftToRightWithoutRescanning) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"hello", "x", "y", "hello"},     // no occurrence
        {"aa", "a", "aa", "aaaa"},        // the inserted text is not searched again
        {"aaa", "aa", "b", "ba"},         // occurrences do not overlap
        {"a.b.c", ".", "::", "a::b::c"},  //
        {"abab", "ab", "", ""},           //
        {"text", "", "z", "text"},        // an empty pattern leaves the text
        {"x\\y\\", "\\", "/", "x/y/"},    //
    };
    for (const auto& row : cases) {
        std::string viaStrings = row.text;
        replaceString(viaStrings, std::string(row.from), std::string(row.to));
        EXPECT_EQ(viaStrings, row.expected) << row.text << " / " << row.from;
        std::string viaPointers = row.text;
        replaceString(viaPointers, row.from, row.to);
        EXPECT_EQ(viaPointers, row.expected) << row.text << " / " << row.from;
    }
}

TEST(RepalceDefaultSeparator, TurnsBackslashesIntoSlashesAndIgnoresNull) {
    std::string out = "untouched";
    repalceDefaultSeparator(nullptr, out);
    EXPECT_EQ(out, "untouched");
    repalceDefaultSeparator("C:\\game\\data/level1.bin", out);
    EXPECT_EQ(out, "C:/game/data/level1.bin");
}

// The description of each GL error code, quoted whole.
const struct {
    unsigned int code;
    const char* text;
} kDescriptions[] = {
    {0x500,
     "\nAn unacceptable value is specified for an enumerated argument.\nThe offending command is ignored\n"
     "and has no other side effect than to set the error flag.\n"},
    {0x501,
     "\nA numeric argument is out of range.\nThe offending command is ignored\n"
     "and has no other side effect than to set the error flag.\n"},
    {0x502,
     "\nThe specified operation is not allowed in the current state.\nThe offending command is ignored\n"
     "and has no other side effect than to set the error flag.\n"},
    {0x505,
     "\nThere is not enough memory left to execute the command.\nThe state of the GL is undefined,\n"
     "except for the state of the error flags,\nafter this error is recorded.\n"},
    {0x506,
     "\nThe framebuffer object is not complete. The offending command\n"
     "is ignored and has no other side effect than to set the error flag.\n"},
    {0x503, "Unknown error gl: decimal:[1283] hexadecimal [0x503] "},
    {0x504, "Unknown error gl: decimal:[1284] hexadecimal [0x504] "},
};

std::string description(unsigned int code) {
    for (const auto& row : kDescriptions)
        if (row.code == code) return row.text;
    ADD_FAILURE() << "no description for 0x" << std::hex << code;
    return "";
}

TEST(GetDescriptionError, GivesTheFixedTextOrTheUnknownCodeFormat) {
    for (const auto& row : kDescriptions) EXPECT_STREQ(getDescriptionError(row.code), row.text) << row.code;
}

// Ways to raise each GL error for real. A GL error code is reported once per
// process by each checkGlError overload, so each test uses codes with an
// overload that no other test uses; the tests hold for the first run in a
// process, which is how ctest runs them (one process per test).
constexpr GLenum kNotACapability = 0xFFFF;
void raiseInvalidEnum() { glEnable(kNotACapability); }
void raiseInvalidValue() { glViewport(0, 0, -1, -1); }
void raiseInvalidOperation() { glUniform1i(0, 0); }  // no program in use

std::string reportWithoutMessage(const std::string& file, int line, unsigned int code) {
    return "\nFile [" + file + "] Line[" + std::to_string(line) + "] \n" + description(code);
}

std::string reportWithMessage(const std::string& file, int line, const std::string& message,
                              unsigned int code) {
    return "File [" + file + "] Line[" + std::to_string(line) + "] " + message + "()\n" + description(code);
}

using LogUtilGl = GL_TEST;

TEST_F(LogUtilGl, CheckGlErrorReportsEachCodeOnceAndLeavesNoErrorPending) {
    constexpr int kLine = 41;
    const char* kFile = "jni\\render\\draw-site.cpp";
    LOG_CAPTURE capture;
    raiseInvalidEnum();
    raiseInvalidValue();
    checkGlError(kFile, kLine);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Mesa keeps a single error flag: while GL_INVALID_ENUM is pending it
    // drops the second error itself, so GL_INVALID_ENUM is all there is.
    ASSERT_EQ(capture.lines().size(), 1u);
    expectLine(capture.lines()[0], kInfoPriority, "INFO",
               reportWithoutMessage("draw-site.cpp", kLine, GL_INVALID_ENUM));

    raiseInvalidValue();
    checkGlError(kFile, kLine);
    ASSERT_EQ(capture.lines().size(), 2u);
    expectLine(capture.lines()[1], kInfoPriority, "INFO",
               reportWithoutMessage("draw-site.cpp", kLine, GL_INVALID_VALUE));

    for (auto raise : {raiseInvalidEnum, raiseInvalidValue}) {
        raise();
        checkGlError("elsewhere.cpp", kLine + 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
            << "a code reported before is still drained";
    }
    checkGlError(kFile, kLine);
    EXPECT_EQ(capture.lines().size(), 2u) << "codes already reported, or no error, print nothing";
}

TEST_F(LogUtilGl, CheckGlErrorOverloadsKeepSeparateLists) {
    constexpr int kLine = 7;
    LOG_CAPTURE capture;
    raiseInvalidOperation();
    checkGlError("a/uniforms.cpp", kLine);
    raiseInvalidOperation();
    checkGlError("a/uniforms.cpp", kLine, "setUniform");
    ASSERT_EQ(capture.lines().size(), 2u) << "each overload reports the code once";
    EXPECT_EQ(capture.lines()[0].text, reportWithoutMessage("uniforms.cpp", kLine, GL_INVALID_OPERATION));
    expectLine(capture.lines()[1], kInfoPriority, "INFO",
               reportWithMessage("uniforms.cpp", kLine, "setUniform", GL_INVALID_OPERATION));

    raiseInvalidOperation();
    checkGlError("a/uniforms.cpp", kLine, "setUniform");
    raiseInvalidOperation();
    checkGlError("a/uniforms.cpp", kLine);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LogUtilGl, CheckGlErrorWithNullMessagePrintsAPlaceholder) {
    constexpr int kLine = 12;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClear(GL_COLOR_BUFFER_BIT);  // an FBO without attachments is incomplete
    LOG_CAPTURE capture;
    checkGlError("fbo.cpp", kLine, nullptr);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text,
              reportWithMessage("fbo.cpp", kLine, "[message]", GL_INVALID_FRAMEBUFFER_OPERATION));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(LogUtilGl, CheckGlErrorRunsTheScriptHookBeforeItsReport) {
    LOG_CAPTURE capture;
    const SCRIPT_HOOK_SET hook(capture);
    raiseInvalidValue();
    checkGlError("hook.cpp", 1, "draw");
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(linesWhenHookRan, 0u);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(LogUtilGl, PrintGLStringLogsNameAndValue) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    LOG_CAPTURE capture;
    zeq::printGLString("Version", GL_VERSION);
    ASSERT_EQ(capture.lines().size(), 1u);
    expectLine(capture.lines()[0], kInfoPriority, "INFO", std::string("\nGL Version = ") + version + "\n");
}

TEST_F(LogUtilGl, PrintGLStringNewLineLogsTheNameThenEachPiece) {
    // On llvmpipe the extension list ends with its separator (which gives no
    // last piece) and the renderer "llvmpipe ..." split at 'l' starts with a
    // separator and has two in a row (each gives an empty piece).
    const struct {
        GLenum name;
        char separator;
    } cases[] = {{GL_EXTENSIONS, ' '}, {GL_RENDERER, 'l'}};
    for (const auto& row : cases) {
        const char* raw = reinterpret_cast<const char*>(glGetString(row.name));
        ASSERT_NE(raw, nullptr);
        const std::string text = raw;
        LOG_CAPTURE capture;
        zeq::printGLStringNewLine("Strings", row.name, row.separator);
        ASSERT_GE(capture.lines().size(), 2u) << text;
        EXPECT_EQ(capture.lines()[0].text, "\nStrings");
        // The pieces are the split of the text exactly when none holds the
        // separator and joined with it they give back the text, less the
        // trailing separator that yields no piece.
        std::string joined;
        for (size_t i = 1; i < capture.lines().size(); ++i) {
            const LOGGED_LINE& line = capture.lines()[i];
            EXPECT_EQ(line.priority, kInfoPriority);
            ASSERT_EQ(line.text.rfind("\n", 0), 0u) << line.text;
            const std::string piece = line.text.substr(1);
            EXPECT_EQ(piece.find(row.separator), std::string::npos) << piece;
            joined += (i > 1 ? std::string(1, row.separator) : "") + piece;
        }
        const bool trailing = !text.empty() && text.back() == row.separator;
        EXPECT_EQ(joined, trailing ? text.substr(0, text.size() - 1) : text);
    }
}

TEST_F(LogUtilGl, PrintGLStringNewLineWithoutAStringLogsOnlyTheName) {
    constexpr GLenum kNotAString = 0;
    LOG_CAPTURE capture;
    zeq::printGLStringNewLine("Nothing", kNotAString, ' ');
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "\nNothing");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "the string really was refused";
}

}  // namespace
