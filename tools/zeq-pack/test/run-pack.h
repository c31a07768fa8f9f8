// Runs the real zeq-pack program as a separate process, as a user or a
// build script does, and keeps what it printed and how it ended.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace pack_test {

struct RUN {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;  // what it wrote on stdout
    std::string err;  // and on stderr
};

// zeq-pack with `arguments`, in the folder `workDir`. A fileSizeLimit above
// 0 keeps every file it writes below that many bytes: a write past it fails
// as on a full disk.
RUN runPack(const std::vector<std::string>& arguments, const std::string& workDir, std::size_t fileSizeLimit = 0);

// The run as one text, for failure messages.
std::string describe(const RUN& run);

// Every file and folder under `folder`, as paths relative to it.
std::set<std::string> listing(const std::string& folder);

// Runs zeq-pack on a command line it must refuse and fails the test unless
// it exits with status 2 after one line on stderr that starts with
// "zeq-pack: " and holds `message`, with nothing on stdout and the folder
// as it was before.
void expectRefused(const std::vector<std::string>& arguments, const std::string& workDir, const std::string& message);

}  // namespace pack_test
