// The one translation unit that compiles the image decoder. Only the two formats
// the demo ships are built in, and the dimension limit bounds what a corrupt or
// hostile header can make the decoder allocate (8192² RGBA = 256 MiB).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>
