#pragma once

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/rich_text_utils.h"

namespace varnhold {

// Types a text into a label paragraph by paragraph, with a soft fade over the last characters and a speed
// that eases in and out. Plain formatting tags stay intact around the revealed part. Main thread only.
class TextReveal : public engine::Component {
 public:
  int NumCharactersFade = 3;
  float CharsPerSecond = 30;
  float SmoothSeconds = 0.75f;
  engine::Label* Text = nullptr;
  engine::Event<> OnStart;
  engine::Event<> OnRevealed;

  void SetText(const std::string& strText);
  // Reveals the current paragraph, or everything; ignored while a reveal runs or all is revealed.
  void RevealAsync(bool revealEverything);
  void ShowNextParagraphWithoutAnimation();
  void ShowEverythingWithoutAnimation();
  void Clear();
  bool IsAllRevealed() const;
  bool IsRevealing() const { return _isRevealing; }
  int RevealedCharacters() const { return _revealedCharacters; }

  // The label text for a reveal whose key character is at keyCharIndex: the characters up to it with
  // their tags, a fade over the next ones in the label's colour, the rest laid out but invisible.
  std::string BuildPartiallyRevealedString(const std::u16string& original, float keyCharIndex, int minIndex,
                                           int maxIndex, float fadeLength) const;

  // Disabling stops the routine, so no reveal is left marked as running.
  void OnDisable() override { _isRevealing = false; }
  void OnDestroy() override { StopAllRoutines(); }

 private:
  engine::Routine RevealRoutine(bool revealEverything);
  int ParagraphEnd() const;
  void SkipPast(int end);
  void Show(const std::string& text);

  std::u16string _originalString;
  int _revealedCharacters = 0;
  std::vector<TagIndex> _extractedTags;
  bool _isRevealing = false;
};

}  // namespace varnhold
