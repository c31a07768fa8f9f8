/*
 * Forks a child to run the work and carries its stderr back through a pipe. The parent reads that
 * pipe to its end, then waits, and decides by how the child ended whether to pass the text on.
 * Stdout is shared, so what the work prints there appears directly.
 */
#include "contained-run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "pack-error.h"

namespace zeq_pack {

namespace {

[[noreturn]] void runChild(const std::function<void()>& work, int errorPipe) {
    dup2(errorPipe, STDERR_FILENO);
    close(errorPipe);
    int status = 0;
    try {
        work();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zeq-pack: %s\n", e.what());
        status = kExitFailure;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

std::string readAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

int runContained(const std::function<void()>& work, const std::string& argument, const std::string& whenKilled) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw PACK_ERROR(argument, "cannot start the baking process");
    // Text still buffered would be copied by fork() and could be printed by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        throw PACK_ERROR(argument, "cannot start the baking process");
    }
    if (child == 0) {
        close(pipeEnds[0]);
        runChild(work, pipeEnds[1]);
    }
    // While the parent held a write end, readAll() would never see the end of the pipe.
    close(pipeEnds[1]);
    // What a killed child said (an assertion's text) is not the packer's message.
    const std::string childErrors = readAll(pipeEnds[0]);
    close(pipeEnds[0]);
    // The reading comes before the wait, as a child blocked on a full pipe would never exit.
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw PACK_ERROR(argument, "lost the baking process");
    if (WIFEXITED(status)) {
        std::fputs(childErrors.c_str(), stderr);
        return WEXITSTATUS(status);
    }
    std::fprintf(stderr, "zeq-pack: %s: %s\n", argument.c_str(), whenKilled.c_str());
    return kExitFailure;
}

}  // namespace zeq_pack
