// Inflating and deflating a 64 MiB file of mixed content (text, repeated
// patterns, zeros, random bytes) with zeq::MINIZ, beside the bare zlib loop
// doing the same work in the same program: file to file, 1 MiB chunks, the
// same level. The figures to read are the ratios of each pair.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/compression.h"
#include "core_zeq/platform/common-jni.h"
#include "support/mixed-content.h"
#include "support/temp-dir.h"

namespace {

constexpr std::size_t kFileSize = 64u << 20;
constexpr std::size_t kChunk = 1u << 20;
constexpr int kLevel = 6;  // zlib's default trade-off
constexpr unsigned kSeed = 42;

// The plain file and its compressed form, made once per run; the
// writable directory, where every output lands, is the same directory.
struct FILES {
    test_support::TEMP_DIR dir;
    std::string plain;
    std::string compressed;

    FILES() {
        util::COMMON_JNI::getInstance()->writableDirectory = dir.path();
        plain = dir.write("plain.bin", test_support::mixedContent(kFileSize, kSeed));
        zeq::MINIZ().compressFile(plain.c_str(), "plain.z", kLevel, nullptr, 0);
        compressed = dir.file("plain.z");
    }
};

const FILES& files() {
    static const FILES made;
    return made;
}

struct CLOSE_FILE {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FILE_PTR = std::unique_ptr<FILE, CLOSE_FILE>;

// The plain zlib loop over two files, the way its documentation streams:
// read a chunk, run the stream until it wants more, write every full
// output buffer.
bool bareDeflate(const std::string& in, const std::string& out, int level) {
    FILE_PTR source(std::fopen(in.c_str(), "rb"));
    FILE_PTR target(std::fopen(out.c_str(), "wb"));
    std::vector<unsigned char> input(kChunk), output(kChunk);
    z_stream stream{};
    if (!source || !target || deflateInit(&stream, level) != Z_OK) return false;
    int flush = Z_NO_FLUSH;
    do {
        stream.avail_in = static_cast<uInt>(std::fread(input.data(), 1, kChunk, source.get()));
        stream.next_in = input.data();
        flush = std::feof(source.get()) ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = output.data();
            stream.avail_out = kChunk;
            deflate(&stream, flush);
            const std::size_t produced = kChunk - stream.avail_out;
            if (std::fwrite(output.data(), 1, produced, target.get()) != produced) return false;
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return true;
}

bool bareInflate(const std::string& in, const std::string& out) {
    FILE_PTR source(std::fopen(in.c_str(), "rb"));
    FILE_PTR target(std::fopen(out.c_str(), "wb"));
    std::vector<unsigned char> input(kChunk), output(kChunk);
    z_stream stream{};
    if (!source || !target || inflateInit(&stream) != Z_OK) return false;
    int status = Z_OK;
    do {
        stream.avail_in = static_cast<uInt>(std::fread(input.data(), 1, kChunk, source.get()));
        if (stream.avail_in == 0) break;
        stream.next_in = input.data();
        do {
            stream.next_out = output.data();
            stream.avail_out = kChunk;
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                inflateEnd(&stream);
                return false;
            }
            const std::size_t produced = kChunk - stream.avail_out;
            if (std::fwrite(output.data(), 1, produced, target.get()) != produced) return false;
        } while (stream.avail_out == 0);
    } while (status != Z_STREAM_END);
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

void run(benchmark::State& state, bool (*once)()) {
    files();
    for (auto _ : state)
        if (!once()) state.SkipWithError("the operation failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_MinizDecompressFile(benchmark::State& state) {
    run(state, [] { return zeq::MINIZ().decompressFile(files().compressed.c_str(), "out.bin", nullptr, 0); });
}

void BM_BareInflateFile(benchmark::State& state) {
    run(state, [] { return bareInflate(files().compressed, files().dir.file("out.bin")); });
}

void BM_MinizCompressFile(benchmark::State& state) {
    run(state, [] { return zeq::MINIZ().compressFile(files().plain.c_str(), "out.z", kLevel, nullptr, 0); });
}

void BM_BareDeflateFile(benchmark::State& state) {
    run(state, [] { return bareDeflate(files().plain, files().dir.file("out.z"), kLevel); });
}

}  // namespace

// Repeated, so that the medians of each pair can be compared.
BENCHMARK(BM_MinizDecompressFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BareInflateFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_MinizCompressFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_BareDeflateFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
