/*
 * Makes small one-colour pictures in memory for tests, PNGs through libpng's simplified API and
 * mid-grey JPEGs through libjpeg, and returns the encoded bytes in a vector.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace vhtest {

// A PNG of the size, every pixel the same colour.
inline std::vector<std::uint8_t> TinyPng(int width, int height, std::uint8_t red = 200) {
  png_image image;
  // Zeroing also nulls the image's opaque pointer, which libpng requires before the first call.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = red;
    pixels[i + 1] = 10;
    pixels[i + 2] = 20;
    pixels[i + 3] = 255;
  }
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the encoded size; the second call then writes into a
  // vector of that length.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error("png size");
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error("png write");
  }
  out.resize(size);
  return out;
}

// A baseline JPEG of the size.
inline std::vector<std::uint8_t> TinyJpeg(int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error manager must be in place before jpeg_create_compress, which can already report
  // through it.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer itself, so it is freed by hand once copied.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3, 128);
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer and size are final only after jpeg_finish_compress.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace vhtest
