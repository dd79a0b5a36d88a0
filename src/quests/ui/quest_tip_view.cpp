/*
 * Shows one line of tip text and replaces it either at once or by fading out, swapping and fading
 * in. _text holds the text last asked for, which during a fade-out is not yet what the label
 * shows.
 */
#include "quests/ui/quest_tip_view.h"

#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace varnhold {

bool QuestTipView::EnsureText() {
  if (!_initialized) {
    _initialized = true;
    if (!Text) Text = object().GetComponentInChildren<engine::Label>(true);
    if (Text) {
      Text->SetText("");
      Text->color.a = 1;
    }
    _text.clear();
  }
  return Text != nullptr;
}

void QuestTipView::SetText(const std::string& text, bool doFade) {
  if (!EnsureText()) return;
  // Compared with the requested text, so asking again during a fade does not restart it.
  if (text == _text) return;
  if (doFade) {
    if (object().activeInHierarchy()) {
      FadeOutIn(text);
    } else {
      // An inactive line cannot fade; a running fade is left to finish with its own text.
      _text = text;
      Text->SetText(text);
    }
    return;
  }
  // Stopped first, or the old sequence's callback would later overwrite the new text.
  ResetSequence();
  _text = text;
  Text->SetText(text);
  Text->color.a = 1;
}

void QuestTipView::ResetText() {
  ResetSequence();
  if (!EnsureText()) return;
  _text.clear();
  Text->SetText("");
  Text->color.a = 1;
}

void QuestTipView::ResetSequence() {
  if (_sequence.IsActive()) _sequence.Kill();
  _sequence = engine::Tween();
}

void QuestTipView::FadeOutIn(const std::string& text) {
  if (!EnsureText()) return;
  ResetSequence();
  Text->color.a = 1;
  _text = text;
  engine::Tweens& tweens = engine().tweens();
  engine::Ref<engine::Label> label(Text);
  engine::Sequence sequence = tweens.NewSequence();
  sequence.Append(tweens.Fade(*Text, 0, FadeOutDuration));
  // Runs when the label is fully faded out, after this method has returned, so label and text are
  // captured by value.
  sequence.AppendCallback([label, text] {
    if (label) label->SetText(text);
  });
  sequence.Append(tweens.Fade(*Text, 1, FadeInDuration));
  sequence.SetLink(this);
  _sequence = sequence;
}

}  // namespace varnhold
