#include "engine/math_types.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace engine {
namespace {

// A look rotation is kept by the bits of what was asked: asked again, after any number of other
// directions, it is the answer first given, and each answer turns the forward axis onto its own direction.
TEST(Quaternion, ALookRotationAskedAgainIsTheOneFirstGivenWhateverCameBetween) {
  struct Ask {
    Vector3 forward, up;
  };
  std::mt19937 random(104);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<Ask> asks;
  for (int i = 0; i < 300; ++i) {
    const Vector3 up = i % 3 == 0 ? Vector3::up() : Vector3{unit(random), unit(random), unit(random)};
    asks.push_back({{unit(random), unit(random), unit(random)}, up});
  }
  // Forward along up, and a forward of 0 against -0.
  asks.push_back({{0, 2, 0}, Vector3::up()});
  asks.push_back({{0, 0, 0}, Vector3::up()});
  asks.push_back({{-0.f, 0, 0}, Vector3::up()});
  std::vector<Quaternion> first;
  for (const Ask& a : asks) {
    first.push_back(Quaternion::LookRotation(a.forward, a.up));
    if (a.forward.sqrMagnitude() == 0) continue;
    const Vector3 turned = first.back() * Vector3::forward();
    EXPECT_NEAR(Vector3::Distance(turned, a.forward.normalized()), 0, 1e-4f);
  }
  for (int round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k < asks.size(); ++k) {
      const std::size_t i =
          round == 1 ? asks.size() - 1 - k : (k * 7 + static_cast<std::size_t>(round)) % asks.size();
      EXPECT_TRUE(SameBits(Quaternion::LookRotation(asks[i].forward, asks[i].up), first[i])) << i;
    }
  }
}

}  // namespace
}  // namespace engine
