/*
 * Writes a group of files by staging each as a temporary file and then renaming them in turn.
 * writeAtomically() owns the stages, and a throw unwinds them, so each TEMPORARY_FILE closes and
 * deletes what it still holds. A stage must be opened, written once and then renamed, in that
 * order.
 */
#include "atomic-output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "pack-error.h"

namespace zeq_pack {

namespace {

constexpr mode_t kFileMode = 0666;  // before the umask, as a plain fopen would create it

// Removes the temporary file unless it was renamed into place.
class TEMPORARY_FILE {
public:
    explicit TEMPORARY_FILE(const std::string& out) {
        const std::filesystem::path target(out);
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        // The temporary file sits in the target's own folder because rename() cannot cross file
        // systems. For out.bin the pattern is .out.bin.XXXXXX, and mkstemp() replaces the X's in
        // place, hence the writable, zero-ended copy.
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        descriptor_ = mkstemp(name.data());
        if (descriptor_ >= 0) path_ = name.data();
    }
    ~TEMPORARY_FILE() {
        if (descriptor_ >= 0) close(descriptor_);
        if (!path_.empty()) std::remove(path_.c_str());
    }
    TEMPORARY_FILE(const TEMPORARY_FILE&) = delete;
    TEMPORARY_FILE& operator=(const TEMPORARY_FILE&) = delete;

    bool opened() const { return descriptor_ >= 0; }

    bool write(const asset_writer::BYTES& bytes) {
        // umask() can only be read by setting it, so it is put back at once. mkstemp() makes a
        // file for the owner alone; under a mask of 022 this opens it to 0644.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(descriptor_, kFileMode & ~mask) != 0) return false;
        // write() may take only part of the bytes, so each round goes on from `done`.
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t wrote = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            done += static_cast<std::size_t>(wrote);
        }
        const int closed = close(descriptor_);
        // Cleared even when close() failed, so the destructor does not close the same number
        // again.
        descriptor_ = -1;
        return closed == 0;
    }

    bool renameTo(const std::string& out) {
        if (std::rename(path_.c_str(), out.c_str()) != 0) return false;
        // An empty path tells the destructor there is nothing left to delete.
        path_.clear();
        return true;
    }

private:
    int descriptor_ = -1;
    std::string path_;
};

}  // namespace

void writeAtomically(const std::vector<OUTPUT_FILE>& files) {
    // Every file is complete beside its place before any takes it, so a
    // failure on any of them leaves every place as it was.
    std::vector<std::unique_ptr<TEMPORARY_FILE>> staged;
    for (const OUTPUT_FILE& file : files) {
        std::error_code code;
        if (std::filesystem::is_directory(file.path, code))
            throw PACK_ERROR(file.path, "is a folder, not a file to write");
        staged.push_back(std::make_unique<TEMPORARY_FILE>(file.path));
        if (!staged.back()->opened())
            throw PACK_ERROR(file.path, std::string("cannot write beside it: ") + std::strerror(errno));
        if (!staged.back()->write(*file.bytes))
            throw PACK_ERROR(file.path, std::string("cannot write it: ") + std::strerror(errno));
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!staged[i]->renameTo(files[i].path))
            throw PACK_ERROR(files[i].path, std::string("cannot write it: ") + std::strerror(errno));
}

void writeAtomically(const std::string& out, const asset_writer::BYTES& bytes) { writeAtomically({{out, &bytes}}); }

}  // namespace zeq_pack
