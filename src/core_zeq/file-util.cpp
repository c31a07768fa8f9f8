// File names and paths. Depends on the Java bridge (existence tests and
// copies of files packed in the application, the writable directory, the
// announcement of search directories) and on logging.
//
// Every name is looked up first as the Java side knows it, then on the
// process-wide search list, which grows with the directory of every file
// found or opened, so that files next to each other find one another.
#include "core_zeq/file-util.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "core_zeq/log-util.h"
#include "core_zeq/platform/common-jni.h"

namespace util {

namespace {

constexpr const char* decompressModelFile = "decompressModel.tmp";
constexpr const char* kDirSeparatorText = "/";
constexpr char kDirSeparator = '/';
constexpr char kForeignSeparator = '\\';
constexpr char kExtensionSeparator = '.';
constexpr const char* kParentDirectory = "..";
// Mode the host is asked to copy a packed file for: the engine only reads it.
constexpr const char* kCopyMode = "r";
// access_file's answer for a present file; its mode argument is unused.
constexpr int kPresent = 0;
constexpr int kAccessMode = 0;
// A converted name keeps at most this many characters.
constexpr size_t kMaxConvertedLength = 1023;

// Function-local statics: a host may seed the list from its own static
// initialisers, before this file's namespace-scope objects would exist.
std::vector<std::string>& lsPath() {
    static std::vector<std::string> paths;
    return paths;
}

void (*onAddPathScript)(const char*) = nullptr;

// Every name that arrives with Windows separators is read as if written with ours.
const char* getCorrectSeparator2SO(const char* path) {
    if (path == nullptr || std::strchr(path, kForeignSeparator) == nullptr) return path;
    static std::string f;
    log_util::repalceDefaultSeparator(path, f);
    if (f.size() > kMaxConvertedLength) f.resize(kMaxConvertedLength);
    return f.c_str();
}

std::string join(const std::vector<std::string>& pieces, size_t count) {
    std::string joined;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) joined += kDirSeparator;
        joined += pieces[i];
    }
    return joined;
}

// A last component without an extension ("fonts/arial", "a/b/") is taken
// for a directory of its own: the whole name is then the directory.
std::string directoryOf(const char* name) {
    std::vector<std::string> pieces;
    split(pieces, name, kDirSeparator);
    std::string directory;
    if (pieces.size() >= 2) {
        std::vector<std::string> extension;
        split(extension, pieces.back().c_str(), kExtensionSeparator);
        const bool lastIsDirectory = extension.size() < 2;
        directory = join(pieces, lastIsDirectory ? pieces.size() : pieces.size() - 1);
    }
    if (directory.empty() && std::strchr(name, kExtensionSeparator) == nullptr) directory = name;
    return directory;
}

// The kernel resolves ".." after following symbolic links, so even "a/../b"
// may leave the directory when "a" is a link: every ".." component is refused.
bool hasParentComponent(const char* path) {
    std::vector<std::string> pieces;
    split(pieces, path, kDirSeparator);
    for (const std::string& piece : pieces)
        if (piece == kParentDirectory) return true;
    return false;
}

const std::string& writableDirectory() { return COMMON_JNI::getInstance()->writableDirectory; }

// Where files are written. Without a directory from the host this would be
// the root of the file system, so writers refuse first (mayWrite).
std::string inWritableDirectory(const char* path) { return writableDirectory() + kDirSeparatorText + path; }

// Names written come from asset contents too; none may leave the writable
// directory, and nothing is written before the host has chosen one.
bool mayWrite(const char* path) {
    if (writableDirectory().empty()) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR",
                          "refused to write [%s]: the host has set no writable directory", path);
        return false;
    }
    if (hasParentComponent(path)) {
        log_util::log_tag(log_util::TYPE_LOG_WARN, "WARN", "refused to write [%s] outside the writable directory",
                          path);
        return false;
    }
    return true;
}

bool isPresent(const char* path) { return access_file(path, kAccessMode) == kPresent; }

// The bridge answers with its argument itself when Java has no copy to give.
bool isCopy(const char* copy, const char* asked) { return copy != nullptr && std::strcmp(copy, asked) != 0; }

// Keeps a result of getFullPath alive until its next call, whatever buffer
// it came from: the bridge's copy and the converted name are both
// overwritten by calls that have nothing to do with this one.
const char* keepResolved(std::string path) {
    static std::string pathRet;
    pathRet = std::move(path);
    return pathRet.c_str();
}

void setFound(bool* found, bool value) {
    if (found) *found = value;
}

// A file found: its directory joins the search list so its neighbours are found too.
const char* foundAt(const char* path, bool* found) {
    setFound(found, true);
    std::string kept(path);
    addPath(kept.c_str());
    return keepResolved(std::move(kept));
}

constexpr const char* kSeekStartFailed = "\nerror to read file seek_set = 0";

bool sizeFailure(int line, const char* message) { return log_util::fail(line, __FILE__, "%s", message); }

bool writeAll(FILE* file, const void* data, unsigned long size) { return std::fwrite(data, 1, size, file) == size; }

bool closeAfterFailure(FILE* file, FILE** keepOpen) {
    std::fclose(file);
    if (keepOpen) *keepOpen = nullptr;
    return false;
}

}  // namespace

const char* getDirSeparator() { return kDirSeparatorText; }

char getCharDirSeparator() { return kDirSeparator; }

void split(std::vector<std::string>& out, const char* text, char separator) {
    out.clear();
    if (text == nullptr) return;
    const char* start = text;
    for (const char* c = text; *c; ++c) {
        if (*c != separator) continue;
        out.emplace_back(start, c);
        start = c + 1;
    }
    if (*start) out.emplace_back(start);
}

const char* getBaseName(const char* path) {
    static std::string ret;
    if (path == nullptr) {
        ret.clear();
        return ret.c_str();
    }
    const char* afterSeparator = path;
    for (const char* c = path; *c; ++c)
        if (*c == kDirSeparator || *c == kForeignSeparator) afterSeparator = c + 1;
    ret = afterSeparator;
    return ret.c_str();
}

const char* getPathFromFullPathName(const char* path) {
    if (path == nullptr) return nullptr;
    static std::string ret;
    std::vector<std::string> pieces;
    split(pieces, path, kDirSeparator);
    ret = pieces.empty() ? std::string() : join(pieces, pieces.size() - 1);
    return ret.c_str();
}

const char* getDecompressModelFileName() { return decompressModelFile; }

void addPath(const char* fileName) {
    if (fileName == nullptr) return;
    const std::string directory = directoryOf(getCorrectSeparator2SO(fileName));
    if (onAddPathScript) onAddPathScript(directory.c_str());
    COMMON_JNI::getInstance()->addPathDroid(directory.c_str());
    std::vector<std::string>& paths = lsPath();
    for (const std::string& known : paths)
        if (known == directory) return;
    paths.push_back(directory);
}

void setOnAddPathScript(void (*callback)(const char*)) { onAddPathScript = callback; }

void getAllPaths(std::vector<std::string>& out) { out = lsPath(); }

const char* getFullPath(const char* fileName, bool* found) {
    if (fileName == nullptr || *fileName == 0) return fileName;

    // Compressed assets are inflated to this one file before they are parsed;
    // the writable directory does not move during a run once the host set it.
    if (std::strstr(fileName, decompressModelFile) != nullptr) {
        setFound(found, true);
        static std::string fileDecompress;
        if (!fileDecompress.empty()) return fileDecompress.c_str();
        if (!writableDirectory().empty()) {
            fileDecompress = inWritableDirectory(decompressModelFile);
            return fileDecompress.c_str();
        }
        return keepResolved(inWritableDirectory(decompressModelFile));
    }

    COMMON_JNI* jni = COMMON_JNI::getInstance();
    const char* p = getCorrectSeparator2SO(fileName);
    if (isPresent(p)) {
        const char* copy = jni->copyFileFromAsset(p, kCopyMode);
        return foundAt(copy ? copy : p, found);
    }

    const char* name = getNameOnly(p);
    if (name && isPresent(name)) {
        // Only the last component is known: a copy of the whole name is
        // preferred, then one of that component, then the component itself.
        const char* copy = jni->copyFileFromAsset(p, kCopyMode);
        if (!isCopy(copy, p)) {
            const char* byName = jni->copyFileFromAsset(name, kCopyMode);
            if (byName) copy = byName;
        }
        return foundAt(copy ? copy : p, found);
    }

    const char* bare = name ? name : p;
    // By index: finding a file adds its directory, which may grow the list.
    for (size_t i = 0; i < lsPath().size(); ++i) {
        const std::string candidate = lsPath()[i] + kDirSeparator + bare;
        if (!isPresent(candidate.c_str())) continue;
        const char* copy = jni->copyFileFromAsset(candidate.c_str(), kCopyMode);
        return foundAt(copy ? copy : candidate.c_str(), found);
    }
    setFound(found, false);
    return keepResolved(bare);
}

const char* existFile(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    if (isPresent(fileName)) return fileName;
    bool found = false;
    const char* path = getFullPath(getCorrectSeparator2SO(fileName), &found);
    return found ? path : nullptr;
}

FILE* fopenApp(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    if (std::strchr(mode, 'w') == nullptr) return std::fopen(path, mode);
    if (!mayWrite(path)) return nullptr;
    return std::fopen(inWritableDirectory(path).c_str(), mode);
}

bool removeWritableFile(const char* fileName) {
    if (fileName == nullptr || writableDirectory().empty()) return false;
    const char* name = getCorrectSeparator2SO(fileName);
    if (hasParentComponent(name)) return false;
    return std::remove(inWritableDirectory(name).c_str()) == 0;
}

FILE* openFile(const char* fileName, const char* mode) {
    if (fileName == nullptr || mode == nullptr) return nullptr;
    const char* name = getCorrectSeparator2SO(fileName);
    if (mode[0] == 'r') name = getFullPath(name, nullptr);
    FILE* file = fopenApp(name, mode);
    if (file) addPath(name);
    return file;
}

int removeAppFile(const char* path) { return path ? std::remove(path) : -1; }

bool getSizeFile(FILE* file, unsigned long* size) {
    if (file == nullptr) return false;
    if (std::fseek(file, 0, SEEK_SET) != 0) return sizeFailure(__LINE__, kSeekStartFailed);
    if (std::fseek(file, 0, SEEK_END) != 0) return sizeFailure(__LINE__, "\nerror to read file seek_end");
    const long length = std::ftell(file);
    if (length <= -1) return sizeFailure(__LINE__, "\nerror to read file size <= -1");
    // fopen opens a directory for reading, and ftell on it answers LONG_MAX:
    // a reader would try to allocate that. Only a regular file has a length.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return sizeFailure(__LINE__, "\nerror to read file: not a regular file");
    // Every reader allocates and reads the whole length: an empty file is refused once, here.
    if (length == 0) return sizeFailure(__LINE__, "\nerror to read file size =0");
    if (std::fseek(file, 0, SEEK_SET) != 0) return sizeFailure(__LINE__, kSeekStartFailed);
    if (size) *size = static_cast<unsigned long>(length);
    return true;
}

bool saveToFileBinary(const char* fileName, const void* header, unsigned long sizeHeader, const void* data,
                      unsigned long sizeData, FILE** keepOpen) {
    if (fileName == nullptr || header == nullptr || sizeHeader == 0) return false;
    const char* name = getCorrectSeparator2SO(fileName);
    FILE* file = fopenApp(name, "wb");
    if (file == nullptr) return false;
    addPath(name);
    if (!writeAll(file, header, sizeHeader)) return closeAfterFailure(file, keepOpen);
    if (data && sizeData && !writeAll(file, data, sizeData)) return closeAfterFailure(file, keepOpen);
    if (keepOpen) {
        *keepOpen = file;
        return true;
    }
    // Buffered bytes reach the file only here; a full disk shows up now.
    return std::fclose(file) == 0;
}

bool addToFileBinary(const char* fileName, const void* data, unsigned long size, FILE** file) {
    if (fileName == nullptr || data == nullptr || size == 0 || file == nullptr) return false;
    if (*file == nullptr) return saveToFileBinary(fileName, data, size, nullptr, 0, file);
    if (!writeAll(*file, data, size)) return closeAfterFailure(*file, file);
    return true;
}

}  // namespace util

const char* getNameOnly(const char* path) {
    if (path == nullptr) return nullptr;
    static std::string auxRet_1;
    const char* converted = util::getCorrectSeparator2SO(path);
    std::vector<std::string> pieces;
    util::split(pieces, converted, util::kDirSeparator);
    if (pieces.empty()) return converted;
    auxRet_1 = pieces.back();
    return auxRet_1.c_str();
}

const char* ___getDecompressModelFileName() { return util::getDecompressModelFileName(); }
