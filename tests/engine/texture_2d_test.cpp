/*
 * Checks that Texture2D::LoadImage takes its size from a decoded PNG or JPEG, and that it refuses
 * bytes that are no whole picture or exceed the limits. A refused load returns false and leaves
 * the texture at its former size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture_2d.h"
#include "support/test_pictures.h"

namespace engine {
namespace {

TEST(Texture2DTest, DecodesPngAndJpegIntoTheirSize) {
  Texture2D png(2, 2);
  ASSERT_TRUE(png.LoadImage(vhtest::TinyPng(5, 3)));
  EXPECT_EQ(png.width(), 5);
  EXPECT_EQ(png.height(), 3);
  // Four bytes a pixel: 5 * 3 * 4 = 60.
  ASSERT_EQ(png.pixels().size(), 5u * 3 * 4);
  EXPECT_EQ(png.pixels()[0], 200);

  Texture2D jpeg(2, 2);
  // The second argument gives up the pixels after loading: the size stays known, but nothing can
  // be read back.
  ASSERT_TRUE(jpeg.LoadImage(vhtest::TinyJpeg(16, 8), true));
  EXPECT_EQ(jpeg.width(), 16);
  EXPECT_EQ(jpeg.height(), 8);
  EXPECT_FALSE(jpeg.isReadable());
  EXPECT_TRUE(jpeg.pixels().empty());
}

TEST(Texture2DTest, RefusesWhatIsNoWholePictureWithinTheLimits) {
  const auto png = vhtest::TinyPng(40, 30);
  const auto jpeg = vhtest::TinyJpeg(40, 30);
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    ImageLimits limits;
  };
  // Limits are width, height and total pixels. The last three cases miss by exactly one: 39 for a
  // width of 40, 29 for a height of 30, and 1199 for 1200 pixels.
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}, {}},
      {"png cut short", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2), {}},
      {"jpeg cut short", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20), {}},
      {"png signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8), {}},
      {"png too wide", png, {39, 4096, 1 << 24}},
      {"jpeg too tall", jpeg, {4096, 29, 1 << 24}},
      {"too many pixels", png, {4096, 4096, 40 * 30 - 1}},
  };
  for (const auto& c : cases) {
    Texture2D texture(2, 2);
    EXPECT_FALSE(texture.LoadImage(c.bytes, false, c.limits)) << c.name;
    EXPECT_EQ(texture.width(), 2) << c.name;
  }
}

}  // namespace
}  // namespace engine
