// The size of a tileset picture, and whether any of its pixels is not
// opaque, read as the engine will read it at run time: a .png file with
// lodepng, any other with stb_image (BMP, JPEG, TGA, GIF, ...). Decoded
// whole, so a picture the engine could not draw is refused here.
// Depends on lodepng (through png-image.h) and stb_image.
#pragma once

#include <string>

#include "tiled-bricks.h"

namespace zeq_pack {

// Throws PACK_ERROR naming `where` when the file is no picture.
PICTURE_SIZE measurePicture(const std::string& path, const std::string& where);

}  // namespace zeq_pack
