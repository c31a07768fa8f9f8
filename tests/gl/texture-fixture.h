// Base of the texture tests: a current GL context, a fresh writable
// directory (where atlases and saved PNGs land), the image fixtures of
// tests/data/images on the search list, and an empty texture cache before
// and after each test. Also reads a texture's pixels back through an FBO.
#pragma once

#include <string>
#include <vector>

#include "support/gl-fixture.h"
#include "support/temp-dir.h"

class TEXTURE_TEST : public test_support::GL_TEST {
public:
    // tests/data/images/<name>.
    static std::string imagePath(const std::string& name);

protected:
    test_support::TEMP_DIR dir;

    void SetUp() override;
    void TearDown() override;

    // The texture's level 0, row by row from the first uploaded row; a
    // texture that cannot be attached to a complete FBO fails the test.
    static std::vector<test_support::RGBA8> readTexture(unsigned idTexture, int width, int height);
    // TEXTURE::no_filter as the test found it is put back afterwards.
    bool savedNoFilter = false;

private:
    std::string savedWritable;
};
