// What the asset loader tests share: a fixture that writes an asset with
// the asset writer and loads it from the one writable directory the engine
// pins for its temporary file, and a description of a damaged file with
// the messages its load must log.
#pragma once

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/platform/common-jni.h"
#include "gl/texture-fixture.h"
#include "support/allocation-watch.h"
#include "support/log-capture.h"

// The inflater works in 1 MiB chunks; beyond those, loads of these small
// files need nothing large, while a count taken on trust would ask for
// gigabytes.
constexpr std::size_t kLargestSaneAllocation = (1u << 20) + 1;

struct FAILURE_CASE {
    const char* name;
    std::function<asset_writer::ASSET()> make;
    // Applied to the asset before writing; empty: none.
    std::function<void(asset_writer::ASSET&)> edit;
    std::vector<std::pair<std::string, std::int64_t>> overrides;
    // Cut the stream at this field's offset plus `cutDelta`; empty: no cut.
    std::string cutField;
    std::size_t cutDelta = 0;
    bool compress = true;
    // Each logged once; "{}" stands for the file name. The log prints an
    // error text once per process, so a text without the file name is
    // expected by one case only.
    std::vector<std::string> messages;
};

inline std::string expand(const std::string& message, const std::string& path) {
    std::string text = message;
    const std::size_t at = text.find("{}");
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

class MESH_ZEQ_TEST : public TEXTURE_TEST {
protected:
    std::string path;

    void SetUp() override {
        TEXTURE_TEST::SetUp();
        // The engine pins the temporary file to the writable directory of its
        // first use in the process, so every load here shares one directory
        // (TEXTURE_TEST puts the test's own back afterwards).
        static const test_support::TEMP_DIR writable;
        util::COMMON_JNI::getInstance()->writableDirectory = writable.path();
        path = dir.file("asset.zeq");
    }
    void write(const asset_writer::ASSET& asset, const asset_writer::WRITE_OPTIONS& options = {}) {
        std::string error;
        ASSERT_TRUE(asset_writer::writeFile(asset, path, options, error)) << error;
    }
    // Offset of a named field in the inflated stream of `asset`.
    static std::size_t offsetOf(const asset_writer::ASSET& asset, const std::string& field) {
        asset_writer::ENCODED encoded;
        std::string error;
        EXPECT_TRUE(asset_writer::encode(asset, encoded, error)) << error;
        const asset_writer::FIELD* found = encoded.find(field);
        EXPECT_NE(found, nullptr) << field;
        return found ? found->offset : 0;
    }
    // Loads the damaged file `c` describes, expecting a false result, each of
    // its messages logged once and no allocation a count taken on trust would
    // need.
    void expectLoadFails(const FAILURE_CASE& c) {
        asset_writer::ASSET asset = c.make();
        if (c.edit) c.edit(asset);
        asset_writer::WRITE_OPTIONS options;
        options.overrides = c.overrides;
        options.compress = c.compress;
        if (!c.cutField.empty()) options.cutAt = offsetOf(asset, c.cutField) + c.cutDelta;
        write(asset, options);
        test_support::LOG_CAPTURE log;
        zeq::MESH_ZEQ mesh;
        allocation_watch::reset();
        EXPECT_FALSE(mesh.load(path.c_str()));
        EXPECT_LT(allocation_watch::largest(), kLargestSaneAllocation);
        EXPECT_FALSE(mesh.isLoaded()) << "a failed load leaves nothing loaded";
        EXPECT_EQ(mesh.getBuffer(0), nullptr);
        std::string logged;
        for (const test_support::LOGGED_LINE& line : log.lines()) logged += line.text;
        for (const std::string& message : c.messages)
            EXPECT_EQ(log.count(expand(message, path)), 1u)
                << "expected: " << expand(message, path) << "\nlogged: " << logged;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};
