// The one place stb's image decoder and TrueType rasterizer are compiled,
// for builds that have stb's headers but no prebuilt library (a phone, or a
// sanitizer build that must see inside the decoders). Depends on
// stb_image.h and stb_truetype.h through the include path.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
