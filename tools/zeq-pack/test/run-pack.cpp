/*
 * Forks a child that runs the program at ZEQ_PACK with its stdout and stderr sent to files in a
 * temporary folder, then reads those files once the child has ended. Since the output goes to
 * files and not pipes, the parent can simply wait, and long output cannot block the child.
 * expectRefused takes a folder listing on either side of such a run and compares the two.
 */
#include "run-pack.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "support/temp-dir.h"

namespace pack_test {

namespace {

constexpr int kExecFailed = 127;
// zeq-pack's status for a refused command line or input.
constexpr int kRefused = 2;

}  // namespace

RUN runPack(const std::vector<std::string>& arguments, const std::string& workDir, std::size_t fileSizeLimit) {
    const test_support::TEMP_DIR capture;
    const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    std::vector<std::string> words{ZEQ_PACK};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, so words must not change after this loop. The
    // null pointer marks the end of the list for execv.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    RUN run;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The capture files are opened before chdir, so their paths still count from the parent's
        // folder. _exit skips the exit handlers and stdio buffers copied from the parent.
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
            chdir(workDir.c_str()) != 0)
            _exit(kExecFailed);
        if (fileSizeLimit > 0) {
            // A write past the limit then fails with EFBIG instead of killing the program.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            // Both the limit and the ignored signal outlast execv. The limit covers the captured
            // stdout and stderr too, as they are files.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) _exit(kExecFailed);
        }
        execv(argv[0], argv.data());
        _exit(kExecFailed);
    }
    int status = 0;
    // A failed fork or a death by signal leaves run.status at -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = test_support::readFile(outPath);
    run.err = test_support::readFile(errPath);
    return run;
}

std::string describe(const RUN& run) {
    return "exit status " + std::to_string(run.status) + "\nstdout:\n" + run.out + "stderr:\n" + run.err;
}

std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

void expectRefused(const std::vector<std::string>& arguments, const std::string& workDir, const std::string& message) {
    const std::set<std::string> before = listing(workDir);
    const RUN run = runPack(arguments, workDir);
    EXPECT_EQ(run.status, kRefused) << describe(run);
    EXPECT_EQ(run.err.find("zeq-pack: "), 0u) << describe(run);
    EXPECT_NE(run.err.find(message), std::string::npos) << "expected \"" << message << "\"\n" << describe(run);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line\n" << describe(run);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(listing(workDir), before) << "the folder changed";
}

}  // namespace pack_test
