// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
#pragma once

#include <string>

namespace test_support {

class TEMP_DIR {
public:
    TEMP_DIR();
    ~TEMP_DIR();
    TEMP_DIR(const TEMP_DIR&) = delete;
    TEMP_DIR& operator=(const TEMP_DIR&) = delete;

    // The directory, without a trailing '/'.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `contents` to file(name) and returns that path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::string path_;
};

// The whole contents of the file at `path`; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace test_support
