// Base of the file tests: the engine's writable directory (where
// util::openFile creates every file it writes) is a fresh temporary
// directory for the length of one test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core_zeq/platform/common-jni.h"
#include "support/temp-dir.h"

class WRITABLE_DIR_TEST : public ::testing::Test {
protected:
    test_support::TEMP_DIR dir;

    void SetUp() override {
        saved = util::COMMON_JNI::getInstance()->writableDirectory;
        setWritableDirectory(dir.path());
    }
    void TearDown() override { setWritableDirectory(saved); }

    static void setWritableDirectory(const std::string& path) {
        util::COMMON_JNI::getInstance()->writableDirectory = path;
    }

private:
    std::string saved;
};
