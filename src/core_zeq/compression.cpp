#include "core_zeq/compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"

namespace zeq {

namespace {

// Both file methods move data through one input and one output buffer of
// this size, so memory use does not depend on the file.
constexpr unsigned kChunk = 1u << 20;
// miniz's strongest level, not zlib-compatible there; zlib's best level here.
constexpr int kUberLevel = 10;

constexpr const char* kLevelText =
    "allow leve 0 and 10.\n0:no compression10:UBER compression! but not compitible zlib.\n9:best compression and "
    "compatible zlib.";

// The caller's message buffer: may be null; texts are cut to its size.
class MESSAGE {
public:
    MESSAGE(char* text, int size) : text(text), size(size) {}

    __attribute__((format(printf, 2, 3))) void write(const char* format, ...) const {
        va_list args;
        va_start(args, format);
        writeList(format, args);
        va_end(args);
    }
    // write() for `return message.fail(...)`.
    __attribute__((format(printf, 2, 3))) bool fail(const char* format, ...) const {
        va_list args;
        va_start(args, format);
        writeList(format, args);
        va_end(args);
        return false;
    }

private:
    char* text;
    int size;

    void writeList(const char* format, va_list args) const {
        if (text != nullptr && size > 0) std::vsnprintf(text, static_cast<size_t>(size), format, args);
    }
};

// Negative levels compare above 10 as unsigned, like levels above 10.
bool isLevelValid(int level) { return static_cast<unsigned>(level) <= static_cast<unsigned>(MINIZ::kMaxLevel); }

int zlibLevel(int level) { return level == kUberLevel ? Z_BEST_COMPRESSION : level; }

struct FILE_CLOSER {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FILE_PTR = std::unique_ptr<FILE, FILE_CLOSER>;

// Closes the stream now, reporting whether everything buffered reached it.
bool closeFile(FILE_PTR& file) { return std::fclose(file.release()) == 0; }

// Length of a stream opened at its start, which it is left at.
bool measureFile(FILE* file, unsigned long long* size) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    *size = static_cast<unsigned long long>(end);
    return true;
}

// An initialised deflate or inflate state, ended on every early return.
template <int (*endStream)(z_streamp)>
class STREAM_STATE {
public:
    z_stream stream{};

    STREAM_STATE() = default;
    STREAM_STATE(const STREAM_STATE&) = delete;
    STREAM_STATE& operator=(const STREAM_STATE&) = delete;
    ~STREAM_STATE() {
        if (started) endStream(&stream);
    }

    bool start(int initResult) {
        started = initResult == Z_OK;
        return started;
    }
    bool end() {
        started = false;
        return endStream(&stream) == Z_OK;
    }

private:
    bool started = false;
};
using DEFLATE_STATE = STREAM_STATE<deflateEnd>;
using INFLATE_STATE = STREAM_STATE<inflateEnd>;

// Gives the stream the next chunk of the file once it has used up the last.
bool refillInput(z_stream& stream, unsigned char* buffer, FILE* in, unsigned long long& remaining) {
    if (stream.avail_in != 0 || remaining == 0) return true;
    const size_t size = static_cast<size_t>(std::min<unsigned long long>(remaining, kChunk));
    if (std::fread(buffer, 1, size, in) != size) return false;
    stream.next_in = buffer;
    stream.avail_in = static_cast<uInt>(size);
    remaining -= size;
    return true;
}

// Writes what the stream produced into `buffer` and hands the whole buffer back.
bool drainOutput(z_stream& stream, unsigned char* buffer, FILE* out) {
    const size_t size = kChunk - stream.avail_out;
    stream.next_out = buffer;
    stream.avail_out = kChunk;
    return std::fwrite(buffer, 1, size, out) == size;
}

std::unique_ptr<unsigned char[]> newChunk() { return std::unique_ptr<unsigned char[]>(new unsigned char[kChunk]); }

// Deflate never codes more than 1032 bytes in one input byte (a 258-byte
// match in two bits); the slack covers a first literal and rounding.
constexpr unsigned long long kMaxInflateRatio = 1032;
constexpr unsigned long long kInflateRatioSlack = 1024;

}  // namespace

void MINIZ::release() {
    dataStreamOut.reset();
    sizeDataStreamOut = 0;
}

void MINIZ::showVersion() {
    static bool version = false;
    if (version) return;
    version = true;
    log_util::log_tag(log_util::TYPE_LOG_INFO, "INFO", "\nminiz.c version: %s\n", zlibVersion());
}

bool MINIZ::compressFile(const char* fileIn, const char* fileOut, int level, char* errorMessage, int sizeErrorMessage) {
    const MESSAGE message(errorMessage, sizeErrorMessage);
    if (fileIn == nullptr) return message.fail("Filename in is NULL");
    if (fileOut == nullptr) return message.fail("filename out is NULL!");
    if (std::strcmp(fileIn, fileOut) == 0) return message.fail("filename in is the same as out");
    if (!isLevelValid(level)) return message.fail("%s", kLevelText);
    FILE_PTR in(util::openFile(fileIn, "rb"));
    if (!in) return message.fail("failed to open in file!");
    unsigned long long remaining = 0;
    if (!measureFile(in.get(), &remaining)) return message.fail("failed to read in file!");
    if (remaining >= kMaxSize) return message.fail("file is too large to be processed");

    const auto bufferIn = newChunk();
    const auto bufferOut = newChunk();
    FILE_PTR out(util::openFile(fileOut, "wb"));
    if (!out) return message.fail("failed to open out file!");
    DEFLATE_STATE deflater;
    if (!deflater.start(deflateInit(&deflater.stream, zlibLevel(level)))) return message.fail("deflateInit() failed!");
    z_stream& stream = deflater.stream;
    stream.next_out = bufferOut.get();
    stream.avail_out = kChunk;
    for (;;) {
        if (!refillInput(stream, bufferIn.get(), in.get(), remaining)) return message.fail("failed to read in file!");
        const int status = deflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return message.fail("deflate() failed status %i!\n", status);
        if ((stream.avail_out == 0 || status == Z_STREAM_END) && !drainOutput(stream, bufferOut.get(), out.get()))
            return message.fail("failed to write on out file!");
        if (status == Z_STREAM_END) break;
    }
    if (!deflater.end()) return message.fail("deflateEnd() failed!");
    in.reset();
    if (!closeFile(out)) return message.fail("failed to write to out file!");
    return true;
}

bool MINIZ::decompressFile(const char* fileIn, const char* fileOut, char* errorMessage, int sizeErrorMessage) {
    return decompressFile(fileIn, fileOut, kMaxSize - 1, errorMessage, sizeErrorMessage);
}

bool MINIZ::decompressFile(const char* fileIn, const char* fileOut, unsigned long long maxBytesOut, char* errorMessage,
                           int sizeErrorMessage) {
    const MESSAGE message(errorMessage, sizeErrorMessage);
    if (fileIn == nullptr) return message.fail("file name in is NULL");
    if (fileOut == nullptr) return message.fail("file name out is NULL");
    if (std::strcmp(fileIn, fileOut) == 0) return message.fail("file in is the same file out");
    FILE_PTR in(util::openFile(fileIn, "rb"));
    if (!in) return message.fail("failed to open in file");
    unsigned long long remaining = 0;
    if (!measureFile(in.get(), &remaining)) return message.fail("failed to read in file");
    if (remaining >= kMaxSize) return message.fail("file is to long!");
    FILE_PTR out(util::openFile(fileOut, "wb"));
    if (!out) return message.fail("failed to open out file");

    const auto bufferIn = newChunk();
    const auto bufferOut = newChunk();
    INFLATE_STATE inflater;
    if (!inflater.start(inflateInit(&inflater.stream))) return message.fail("inflateInit() failed!");
    z_stream& stream = inflater.stream;
    stream.next_out = bufferOut.get();
    stream.avail_out = kChunk;
    for (;;) {
        if (!refillInput(stream, bufferIn.get(), in.get(), remaining)) return message.fail("failed to read in file");
        // A stream cut short stops making progress once the input is used
        // up, which inflate reports as Z_BUF_ERROR.
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return message.fail("inflate() failed status %i!", status);
        // Checked before the chunk is written, so a bomb never leaves more
        // than the limit on disk.
        if (stream.total_out > maxBytesOut)
            return message.fail("inflated data passes the limit of %llu bytes", maxBytesOut);
        if ((stream.avail_out == 0 || status == Z_STREAM_END) && !drainOutput(stream, bufferOut.get(), out.get()))
            return message.fail("failed to write file out");
        if (status == Z_STREAM_END) break;
    }
    const unsigned bytesIn = static_cast<unsigned>(stream.total_in);
    const unsigned bytesOut = static_cast<unsigned>(stream.total_out);
    if (!inflater.end()) return message.fail("inflateEnd() failed!");
    in.reset();
    if (!closeFile(out)) return message.fail("failed to close out file");
    message.write("in bytes: %u\nout bytes: %u", bytesIn, bytesOut);
    return true;
}

bool MINIZ::compressStream(unsigned char* data, unsigned sizeData, int level, char* errorMessage,
                           int sizeErrorMessage) {
    const MESSAGE message(errorMessage, sizeErrorMessage);
    if (data == nullptr) return message.fail("data in is NULL!");
    if (sizeData == 0) return message.fail("size data in is ZERO!");
    if (!isLevelValid(level)) return message.fail("%s", kLevelText);
    if (sizeData > kMaxSize - 1) return message.fail("data stream is to long");
    DEFLATE_STATE deflater;
    if (!deflater.start(deflateInit(&deflater.stream, zlibLevel(level))))
        return message.fail("deflateInit() failed!\n");
    z_stream& stream = deflater.stream;

    // One buffer of deflateBound bytes holds the whole stream after one
    // deflate call, so the output is allocated and copied once per call.
    const uLong bound = deflateBound(&stream, sizeData);
    if (bound > UINT_MAX - sizeDataStreamOut) return message.fail("data stream is to long");
    std::unique_ptr<unsigned char[]> grown(new unsigned char[sizeDataStreamOut + bound]);
    if (sizeDataStreamOut != 0) std::memcpy(grown.get(), dataStreamOut.get(), sizeDataStreamOut);
    stream.next_in = data;
    stream.avail_in = sizeData;
    stream.next_out = grown.get() + sizeDataStreamOut;
    stream.avail_out = static_cast<uInt>(bound);
    const int status = deflate(&stream, Z_FINISH);
    if (status != Z_STREAM_END) return message.fail("deflate() failed status %i!\n", status);
    if (!deflater.end()) return message.fail("deflateEnd() failed!\n");
    dataStreamOut = std::move(grown);
    sizeDataStreamOut += static_cast<unsigned>(stream.total_out);
    return true;
}

bool MINIZ::decompressStream(unsigned char* data, unsigned sizeIn, unsigned sizeOut) {
    release();
    if (data == nullptr || sizeIn == 0 || sizeIn > kMaxSize - 1 || sizeOut == 0) return false;
    // No stream of sizeIn bytes inflates further: a larger sizeOut (a size
    // read from a damaged file) fails before its room is allocated.
    if (sizeOut > kMaxInflateRatio * sizeIn + kInflateRatioSlack) return false;
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[sizeOut]);
    if (!out) return false;
    INFLATE_STATE inflater;
    if (!inflater.start(inflateInit(&inflater.stream))) return false;
    z_stream& stream = inflater.stream;
    stream.next_in = data;
    stream.avail_in = sizeIn;
    stream.next_out = out.get();
    stream.avail_out = sizeOut;
    // All input and all room are handed over at once, so one call either
    // ends the stream or cannot.
    const int status = inflate(&stream, Z_SYNC_FLUSH);
    // A stream that ends short of sizeOut would leave bytes nobody wrote.
    if (status != Z_STREAM_END || stream.avail_out != 0) return false;
    if (!inflater.end()) return false;
    dataStreamOut = std::move(out);
    sizeDataStreamOut = sizeOut;
    return true;
}

int MINIZ::InflateInit(mz_stream* stream) { return inflateInit(stream); }

int MINIZ::Inflate(mz_stream* stream, int flush) { return inflate(stream, flush); }

int MINIZ::InflateEnd(mz_stream* stream) { return inflateEnd(stream); }

}  // namespace zeq
