#pragma once

#include <chrono>

namespace engine {

// The frame clock as game code reads it; updated by the engine at the start of every frame.
struct Time {
  float deltaTime = 0;          // game time of this frame: scaled, at most maximumDeltaTime
  float unscaledDeltaTime = 0;  // real time of this frame
  float time = 0;               // game time since start
  float unscaledTime = 0;       // real time since start at the start of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  // game time per physics step
  float maximumDeltaTime = 1.f / 3;
  double realtimeSinceStartup = 0;  // live: also moves between frames (stalls, AdvanceRealTime)
  long frameCount = 0;
};

// The source of real time since start, in seconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
  // Moves the clock forward without waiting (a stall); on the real clock it adds an offset.
  virtual void Advance(double seconds) = 0;
};

// Time moves only when told to: each frame moves it by the frame time, and tests may add stalls.
class ManualClock final : public Clock {
 public:
  double Now() const override { return _now; }
  void Advance(double seconds) override { _now += seconds; }

 private:
  double _now = 0;
};

class RealClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count() + _offset;
  }
  void Advance(double seconds) override { _offset += seconds; }

 private:
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
  double _offset = 0;
};

}  // namespace engine
