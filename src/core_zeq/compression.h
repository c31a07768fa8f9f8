// Deflate and inflate of whole files (in 1 MiB chunks, so memory does not
// grow with the file) and of memory buffers, on top of zlib. Every output is
// a standard zlib stream (header, deflate data, Adler-32 trailer). The class
// keeps the name and the 0-10 level scale of the miniz wrapper it replaces;
// level 10, miniz's own "uber" level, is zlib's best level here, so even
// its output stays readable by any zlib reader.
//
// Nothing here logs except showVersion: failures return false and, for the
// file methods and compressStream, leave a text in `errorMessage`.
#pragma once

#include <memory>

struct z_stream_s;

namespace zeq {

// zlib's stream record, under the name the engine's interface gives it.
using mz_stream = ::z_stream_s;

class MINIZ {
public:
    static constexpr int kMaxLevel = 10;
    // Files and buffers of this size or more are refused (2 GiB).
    static constexpr unsigned long kMaxSize = 1ul << 31;

    // Result of the last in-memory operation, or null.
    std::unique_ptr<unsigned char[]> dataStreamOut;
    unsigned sizeDataStreamOut = 0;

    MINIZ() = default;
    virtual ~MINIZ() = default;

    void release();
    // Logs the zlib version once per process.
    void showVersion();

    // fileIn is opened for reading through the search paths, fileOut is
    // created in the writable directory (util::openFile).
    bool compressFile(const char* fileIn, const char* fileOut, int level, char* errorMessage, int sizeErrorMessage);
    // On success errorMessage receives "in bytes: %u\nout bytes: %u". The
    // output stops below kMaxSize bytes.
    bool decompressFile(const char* fileIn, const char* fileOut, char* errorMessage, int sizeErrorMessage);
    // The same, failing as soon as the output would pass `maxBytesOut`: no
    // more than that is ever written to fileOut, which the caller removes.
    bool decompressFile(const char* fileIn, const char* fileOut, unsigned long long maxBytesOut, char* errorMessage,
                        int sizeErrorMessage);
    // Appends the zlib stream of `data` to the held output.
    bool compressStream(unsigned char* data, unsigned sizeData, int level, char* errorMessage, int sizeErrorMessage);
    // Replaces the held output with exactly `sizeOut` inflated bytes; fails
    // unless the stream inflates to exactly that size. A sizeOut beyond what
    // sizeIn bytes can inflate to (1032 times as many) fails before any
    // room is allocated.
    bool decompressStream(unsigned char* data, unsigned sizeIn, unsigned sizeOut);

    unsigned char* getDataStreamOut() const { return dataStreamOut.get(); }
    unsigned getSizeDataStreamOut() const { return sizeDataStreamOut; }

    // Plain zlib inflateInit / inflate / inflateEnd, for callers that stream
    // by themselves.
    static int InflateInit(mz_stream* stream);
    static int Inflate(mz_stream* stream, int flush);
    static int InflateEnd(mz_stream* stream);
};

}  // namespace zeq
