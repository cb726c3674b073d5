#include <png.h>

#include <memory>

#include "engine/media/decoders_internal.h"

namespace cc::detail {

// libpng's simplified reader: no global state, no longjmp into our frames.
Decoded<Picture> decodePng(std::span<const uint8_t> bytes, std::string name) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return decodeFailure<Picture>(name, image.message);
  std::unique_ptr<png_image, void (*)(png_imagep)> owner(&image, png_image_free);
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide)
    return decodeFailure<Picture>(name, "picture size out of range");
  image.format = PNG_FORMAT_RGBA;
  auto data = std::make_shared<PictureData>();
  data->name = std::move(name);
  data->width = int(image.width);
  data->height = int(image.height);
  data->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, data->rgba.data(), 0, nullptr))
    return decodeFailure<Picture>(data->name, image.message);
  return {std::move(data), {}};
}

}  // namespace cc::detail
