#pragma once

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class TextureDimension { Tex2D, Tex2DArray, Tex3D, Cube };
// Uncompressed formats, and the compressed ones Compress turns them into.
enum class TextureFormat { RGBA32, RGB24, ARGB32, RGBAFloat, ETC2_RGB, ETC2_RGBA8 };

}  // namespace engine
