#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include "engine/media/decoders_internal.h"

namespace cc::detail {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  err->base.format_message(info, err->message);
  std::longjmp(err->jump, 1);
}
void onMessage(j_common_ptr, int) {}  // warnings (a damaged but readable file) stay quiet

// Kept free of objects with destructors: libjpeg reports errors by longjmp back here.
// `out` lives in the caller's frame; it is sized once the header is read.
bool readJpeg(std::span<const uint8_t> bytes, PictureData& out, char* why) {
  jpeg_decompress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = onError;
  err.base.emit_message = onMessage;
  if (setjmp(err.jump)) {
    std::snprintf(why, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxPictureSide ||
      info.image_height > kMaxPictureSide) {
    std::snprintf(why, JMSG_LENGTH_MAX, "picture size out of range");
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out.width = int(info.output_width);
  out.height = int(info.output_height);
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgba.data() + size_t(info.output_scanline) * size_t(out.width) * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

Decoded<Picture> decodeJpeg(std::span<const uint8_t> bytes, std::string name) {
  auto data = std::make_shared<PictureData>();
  char why[JMSG_LENGTH_MAX] = {};
  if (!readJpeg(bytes, *data, why)) return decodeFailure<Picture>(name, why);
  data->name = std::move(name);
  return {std::move(data), {}};
}

}  // namespace cc::detail
