// The record of an image compiled into a host: it stores what it is given,
// in the documented field order, and copies share the pointed-at memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "core_zeq/image-resource.h"

namespace {

using zeq::IMAGE_RESOURCE;

TEST(ImageResource, StoresItsSixValuesInOrder) {
    static const unsigned pixels[] = {0xFF0000FFu, 0xFF00FF00u};
    static const char name[] = "images/two.png";
    const IMAGE_RESOURCE image(2, 1, 0xDEADBEEFu, name, pixels, 7);
    const IMAGE_RESOURCE copy = image;
    for (const IMAGE_RESOURCE* r : {&image, &copy}) {
        EXPECT_EQ(r->width, 2u);
        EXPECT_EQ(r->height, 1u);
        EXPECT_EQ(r->reserved1, 0xDEADBEEFu);
        EXPECT_EQ(r->name, name);
        EXPECT_EQ(r->pixels, pixels);
        EXPECT_EQ(r->reserved2, 7u);
    }

    static_assert(std::is_standard_layout_v<IMAGE_RESOURCE> && std::is_trivially_copyable_v<IMAGE_RESOURCE>,
                  "a plain record a host may copy freely");
    EXPECT_LT(offsetof(IMAGE_RESOURCE, width), offsetof(IMAGE_RESOURCE, height));
    EXPECT_LT(offsetof(IMAGE_RESOURCE, height), offsetof(IMAGE_RESOURCE, reserved1));
    EXPECT_LT(offsetof(IMAGE_RESOURCE, reserved1), offsetof(IMAGE_RESOURCE, name));
    EXPECT_LT(offsetof(IMAGE_RESOURCE, name), offsetof(IMAGE_RESOURCE, pixels));
    EXPECT_LT(offsetof(IMAGE_RESOURCE, pixels), offsetof(IMAGE_RESOURCE, reserved2));
}

}  // namespace
