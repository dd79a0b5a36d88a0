/*
 * Reveals a text by rebuilding the whole label string on each step, with opaque, fading and
 * invisible parts. SetText strips the tags and resets progress; RevealAsync then starts a routine
 * that moves a fractional key position to the end of the paragraph or text. _revealedCharacters
 * counts the finished characters and moves only when a paragraph is done, while _isRevealing keeps
 * a second reveal from starting. The methods that skip the animation stop the routine first.
 */
#include "ui/framework/text_reveal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "shared/text/text_utils.h"

namespace varnhold {

namespace {

// The alpha byte of a fading character; negative values wrap like a byte does.
int FadeAlpha(float keyCharIndex, int position, float fadeLength) {
  // With key 5 and fade length 3, position 6 gives -85, which wraps to 171, and position 7 gives
  // -170, which wraps to 86: the further ahead, the fainter. A fade length of 0 divides to a
  // non-finite value and yields 0.
  double a = std::nearbyint((static_cast<double>(keyCharIndex) - position) * 255.0 / fadeLength);
  if (!std::isfinite(a)) return 0;
  long v = static_cast<long>(std::fmod(a, 256.0));
  return static_cast<int>(((v % 256) + 256) % 256);
}

}  // namespace

std::string TextReveal::BuildPartiallyRevealedString(const std::u16string& original, float keyCharIndex,
                                                     int minIndex, int maxIndex, float fadeLength) const {
  if (original.empty()) return {};
  const long length = static_cast<long>(original.size());
  // With key 4.2, minIndex 0, maxIndex 20 and fade length 3, characters 0 to 5 are opaque, 6 and 7
  // fade, and the rest from 8 is invisible. minIndex keeps earlier paragraphs opaque while the key
  // is still behind them.
  long revealed = std::max(static_cast<long>(minIndex) - 1, static_cast<long>(std::ceil(keyCharIndex))) + 1;
  revealed = std::clamp(revealed, 0L, length);
  // The full tag list is passed on purpose: tags beyond the cut land at the end, so a bold "abc"
  // cut after one character still gets its closing tag.
  std::string out = Utf16ToUtf8(RichTextUtils::ReinsertTags(original.substr(0, static_cast<std::size_t>(revealed)),
                                                            _extractedTags));
  long firstHidden =
      static_cast<long>(std::trunc(std::min(fadeLength + keyCharIndex, static_cast<float>(maxIndex)))) + 1;
  firstHidden = std::clamp(firstHidden, revealed, length);
  const std::string rgb = Text ? Text->ColorHex() : std::string("FFFFFF");
  for (long p = revealed; p < firstHidden; ++p) {
    char alpha[4];
    std::snprintf(alpha, sizeof alpha, "%02X", FadeAlpha(keyCharIndex, static_cast<int>(p), fadeLength));
    out += "<color=#" + rgb + alpha + ">" + Utf16ToUtf8(original.substr(static_cast<std::size_t>(p), 1)) +
           "</color>";
  }
  if (firstHidden < length) {
    out += "<color=#00000000>" + Utf16ToUtf8(original.substr(static_cast<std::size_t>(firstHidden))) + "</color>";
  }
  return out;
}

void TextReveal::Show(const std::string& text) {
  if (Text) Text->SetText(text);
}

void TextReveal::SetText(const std::string& strText) {
  // A reveal of the previous text would cut the new one at the old paragraph ends.
  StopAllRoutines();
  _isRevealing = false;
  _revealedCharacters = 0;
  _originalString = RichTextUtils::ExtractTags(Utf8ToUtf16(strText), _extractedTags);
  Show(BuildPartiallyRevealedString(_originalString, -1, 0, 0, 1));
  OnStart.Invoke();
}

// The end is the index of the line break itself, or of the last character if no break follows.
int TextReveal::ParagraphEnd() const {
  const auto at = _originalString.find(u'\n', static_cast<std::size_t>(std::max(_revealedCharacters, 0)));
  if (at == std::u16string::npos) return static_cast<int>(_originalString.size()) - 1;
  return static_cast<int>(at);
}

void TextReveal::SkipPast(int end) {
  _revealedCharacters = end + 1;
  // Blank lines are skipped as well: in "ab\n\ncd" the end is 2 and the next paragraph starts at
  // 4.
  while (_revealedCharacters < static_cast<int>(_originalString.size()) &&
         _originalString[static_cast<std::size_t>(_revealedCharacters)] == u'\n') {
    ++_revealedCharacters;
  }
}

bool TextReveal::IsAllRevealed() const {
  return _revealedCharacters >= static_cast<int>(_originalString.size());
}

void TextReveal::RevealAsync(bool revealEverything) {
  if (IsAllRevealed() || _isRevealing) return;
  if (!object().activeInHierarchy()) return;
  StartRoutine(RevealRoutine(revealEverything));
}

engine::Routine TextReveal::RevealRoutine(bool revealEverything) {
  if (IsAllRevealed() || _isRevealing) co_return;
  const int target = revealEverything ? static_cast<int>(_originalString.size()) - 1 : ParagraphEnd();
  _isRevealing = true;
  float speed = 0;
  float elapsed = 0;
  // Starting the key a fade length early lets the first new characters fade in too.
  float key = static_cast<float>(_revealedCharacters - NumCharactersFade);
  const float end = static_cast<float>(target);
  while (key < end) {
    const float dt = engine().time().deltaTime;
    elapsed += dt;
    if (elapsed <= SmoothSeconds) {
      speed = CharsPerSecond * std::clamp(SmoothSeconds > 0 ? elapsed / SmoothSeconds : 1.f, 0.f, 1.f);
    } else {
      const float d = end - key;
      const float secondsLeft = d / CharsPerSecond;
      if (secondsLeft < SmoothSeconds) {
        const float f = std::clamp(1 - secondsLeft / SmoothSeconds, 0.f, 1.f);
        // Near the end the speed falls towards a tenth, not zero, so the key still arrives. At the
        // defaults, 7.5 characters left means 0.25 seconds, f is 2/3 and the speed is 12.
        speed = CharsPerSecond + (CharsPerSecond * 0.1f - CharsPerSecond) * f;
      }
    }
    key = std::min(end, key + speed * dt);
    Show(BuildPartiallyRevealedString(_originalString, key, _revealedCharacters, target,
                                      static_cast<float>(NumCharactersFade)));
    co_yield engine::NextFrame{};
  }
  SkipPast(target);
  if (IsAllRevealed()) OnRevealed.Invoke();
  _isRevealing = false;
}

void TextReveal::ShowNextParagraphWithoutAnimation() {
  if (IsAllRevealed()) return;
  StopAllRoutines();
  // A running reveal has not advanced _revealedCharacters yet, so this completes the paragraph in
  // progress instead of jumping to the one after it.
  const int end = ParagraphEnd();
  Show(BuildPartiallyRevealedString(_originalString, static_cast<float>(end), _revealedCharacters, end, 0));
  SkipPast(end);
  if (IsAllRevealed()) OnRevealed.Invoke();
  _isRevealing = false;
}

void TextReveal::ShowEverythingWithoutAnimation() {
  StopAllRoutines();
  Show(Utf16ToUtf8(RichTextUtils::ReinsertTags(_originalString, _extractedTags)));
  _revealedCharacters = static_cast<int>(_originalString.size());
  _isRevealing = false;
  // Raised on each call, even if everything was already revealed.
  OnRevealed.Invoke();
}

void TextReveal::Clear() {
  StopAllRoutines();
  if (Text) Text->SetText("");
  // The stored text and tags remain, so a later RevealAsync types the same text again.
  _revealedCharacters = 0;
  _isRevealing = false;
}

}  // namespace varnhold
