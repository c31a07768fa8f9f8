// Runs the real zeq-pack program as a separate process, as a user or a
// build script does, and keeps what it printed and how it ended.
#pragma once

#include <cstddef>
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

}  // namespace pack_test
