#include "engine/media/encode_png.h"

#include <png.h>

namespace cc {

bool writePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return fail("no pixels to write");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  // libpng's simplified writer keeps no global state; it removes a partly written file itself.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return fail(why);
  }
  return true;
}

}  // namespace cc
