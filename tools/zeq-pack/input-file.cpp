/*
 * Checks that a path names a regular file that can be opened for reading, throwing PACK_ERROR with
 * the argument's name at the first test it fails.
 */
#include "input-file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pack-error.h"

namespace zeq_pack {

void requireReadableFile(const std::string& path, const std::string& argument) {
    std::error_code code;
    // status() follows links, so a link to a regular file passes.
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (!std::filesystem::exists(status)) throw PACK_ERROR(argument, "no such file");
    if (!std::filesystem::is_regular_file(status)) throw PACK_ERROR(argument, "not a file");
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw PACK_ERROR(argument, std::string("cannot open it: ") + std::strerror(errno));
    std::fclose(file);
}

}  // namespace zeq_pack
