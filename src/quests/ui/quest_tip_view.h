#pragma once

#include <string>

#include "engine/anim/tween.h"
#include "engine/scene_object.h"

namespace engine {
class Label;
}

namespace varnhold {

// A tracker line that fades out, takes its new text and fades back in when the text changes.
class QuestTipView : public engine::Component {
 public:
  // Found on the object (or below it) at first use when not set.
  engine::Label* Text = nullptr;
  float FadeInDuration = 1.0f;
  float FadeOutDuration = 0.5f;

  void SetText(const std::string& text, bool doFade);
  // Empty text at full alpha, any fade stopped.
  void ResetText();
  void ResetSequence();
  void FadeOutIn(const std::string& text);

  // The text shown, or about to be shown once a running fade reaches it.
  const std::string& ShownText() const { return _text; }
  bool IsFading() const { return _sequence.IsActive() && _sequence.IsPlaying(); }

  void OnDestroy() override { ResetSequence(); }

 private:
  bool EnsureText();

  engine::Tween _sequence;
  std::string _text;
  bool _initialized = false;
};

}  // namespace varnhold
