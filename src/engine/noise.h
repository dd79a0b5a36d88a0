#pragma once

namespace engine {

// Two-dimensional gradient (Perlin) noise, the same for the same point on every run and machine: about
// 0.5 on average, kept within 0..1. Integer points give exactly 0.5.
float PerlinNoise(float x, float y);

}  // namespace engine
