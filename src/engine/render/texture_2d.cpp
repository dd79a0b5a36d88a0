/*
 * Turns PNG or JPEG bytes into RGBA pixels and hands them to a texture. Decode picks the decoder
 * by the leading bytes, and each decoder checks the size in the header against the limits before
 * it allocates the pixel buffer. LoadImage decodes into a separate Picture and reaches Apply only
 * on success, so a failed load leaves the texture as it was.
 */
#include "engine/render/texture_2d.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace engine {

namespace {

bool WithinLimits(std::int64_t width, std::int64_t height, const ImageLimits& limits) {
  // Both sides are already bounded by int limits when they are multiplied, so the 64-bit product
  // cannot overflow.
  return width > 0 && height > 0 && width <= limits.maxWidth && height <= limits.maxHeight &&
         width * height <= limits.maxPixels;
}

bool DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits, ImageDecoder::Picture& out) {
  png_image image;
  // libpng's simplified API expects a zeroed struct with the version set before reading begins.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (!WithinLimits(image.width, image.height, limits)) {
    png_image_free(&image);
    return false;
  }
  // Makes libpng convert whatever the file holds to 8-bit RGBA. It must be set before
  // PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // A warning (a damaged ancillary chunk) still gives the whole picture; an error does not reach here.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(rgba);
  png_image_free(&image);
  return true;
}

// The manager must stay the first member: OnJpegError casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this jumps to the setjmp in DecodeJpegRows,
// which cleans up and reports failure.
void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

// Replaces libjpeg's default, which prints messages to stderr.
void OnJpegMessage(j_common_ptr) {}

// Plain C state only between setjmp and longjmp: nothing here has a destructor that a jump would skip.
bool DecodeJpegRows(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::uint8_t** buffer,
                    int* width, int* height) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  // Assigned after setjmp and read after a longjmp, so it must be volatile to keep a defined
  // value. It is null until the malloc, and free accepts null.
  std::uint8_t* volatile pixels = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !WithinLimits(info.image_width, info.image_height, limits)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // This libjpeg-turbo colour space writes four bytes per pixel with opaque alpha, which is why
  // the stride is width * 4.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
  pixels = static_cast<std::uint8_t*>(std::malloc(stride * info.output_height));
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // jpeg_read_scanlines advances output_scanline, which both places the next row and ends the
  // loop.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  *buffer = pixels;
  return true;
}

// The vector is filled here, outside the function a longjmp can cut short; the malloc buffer
// passes to this function, which frees it.
bool DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits, ImageDecoder::Picture& out) {
  std::uint8_t* buffer = nullptr;
  int width = 0;
  int height = 0;
  if (!DecodeJpegRows(bytes, limits, &buffer, &width, &height)) return false;
  out.width = width;
  out.height = height;
  out.rgba.assign(buffer, buffer + static_cast<std::size_t>(width) * height * 4);
  std::free(buffer);
  return true;
}

}  // namespace

bool ImageDecoder::IsPng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool ImageDecoder::IsJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

bool ImageDecoder::Decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits, Picture& out) {
  if (IsPng(bytes)) return DecodePng(bytes, limits, out);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, limits, out);
  return false;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, bool markNonReadable, ImageLimits limits) {
  ImageDecoder::Picture picture;
  if (!ImageDecoder::Decode(bytes, limits, picture)) return false;
  Apply(std::move(picture), markNonReadable);
  return true;
}

void Texture2D::Apply(ImageDecoder::Picture picture, bool markNonReadable) {
  _width = picture.width;
  _height = picture.height;
  _readable = !markNonReadable;
  // Old colours must go, because GetPixels prefers them to the decoded bytes whenever their count
  // matches the size.
  _colors.clear();
  if (_readable) {
    _pixels = std::move(picture.rgba);
  } else {
    _pixels.clear();
    // Clearing alone would keep the capacity; this asks for the memory back.
    _pixels.shrink_to_fit();
  }
}

}  // namespace engine
