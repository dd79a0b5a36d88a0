/*
 * Checks rich-text tag handling and time formatting with tables of inputs, and two widgets by
 * running them in an engine. Tags are taken out with their positions in the full text and put back
 * in list order, and the reveal relies on this to keep formatting around a half-shown text. The
 * reveal moves with the engine's fixed frame time, while the countdown reads a manual clock, so
 * its tests advance that clock and then run a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "shared/text/text_utils.h"
#include "shared/time/clock.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/rich_text_utils.h"
#include "ui/framework/text_reveal.h"
#include "ui/framework/time_helpers.h"

namespace varnhold {
namespace {

TEST(RichTextUtils, PlainTagsComeOutAndGoBackWhereTheyWere) {
  struct Case {
    std::string input, stripped;
    std::vector<TagIndex> tags;
  };
  // An index is a place in the tagged text, not in the stripped one: in the first case the closing
  // tag is at 9 because the opening tag's three characters are counted.
  const std::vector<Case> cases = {
      {"a <b>word</b> c", "a word c", {{2, "<b>"}, {9, "</b>"}}},
      // A colour with a value is ordinary text; only its closing tag is plain.
      {"<color=#FF0000>red</color>", "<color=#FF0000>red", {{18, "</color>"}}},
      {"<i><b>x</b></i>", "x", {{0, "<i>"}, {3, "<b>"}, {7, "</b>"}, {11, "</i>"}}},
      {"1 > 0 and <size>", "1 > 0 and ", {{10, "<size>"}}},
      {"a>b<c", "a>b<c", {}},
      {"<u>x</u>", "<u>x</u>", {}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    std::vector<TagIndex> tags;
    EXPECT_EQ(RichTextUtils::ExtractTags(c.input, tags), c.stripped) << c.input;
    EXPECT_EQ(tags, c.tags) << c.input;
    EXPECT_EQ(RichTextUtils::ReinsertTags(c.stripped, tags), c.input) << c.input;
  }
  // A shorter text takes the tags beyond its end at its end.
  EXPECT_EQ(RichTextUtils::ReinsertTags("a w", {{2, "<b>"}, {9, "</b>"}}), "a <b>w</b>");
}

// The extraction as first written: after each removal it scans again from the end. Kept as the
// reference that the one-pass form must match.
std::string RescanningExtract(const std::string& input, std::vector<TagIndex>& tags) {
  tags.clear();
  std::string s = input;
  // Signed, because an empty text starts the scan at -1 and the loop ends by going below zero.
  long i = static_cast<long>(s.size()) - 1;
  while (i >= 0) {
    if (s[static_cast<std::size_t>(i)] != '>') {
      --i;
      continue;
    }
    const long close = i;
    long j = close - 1;
    while (j >= 0 && s[static_cast<std::size_t>(j)] != '<' && s[static_cast<std::size_t>(j)] != '>') --j;
    // No bracket of either kind lies further left, so nothing before this point can be a tag.
    if (j < 0) {
      i = close - 1;
      continue;
    }
    // Another closing bracket comes first. Both are passed over, so "<b>>" keeps its tag, and the
    // one-pass form has to agree.
    if (s[static_cast<std::size_t>(j)] == '>') {
      i = j - 1;
      continue;
    }
    const auto start = static_cast<std::size_t>(j);
    const std::string candidate = s.substr(start, static_cast<std::size_t>(close - j + 1));
    // The whole tag must match a listed one, which is why a colour with a value stays in the text.
    if (RichTextUtils::TagWhiteList().contains(candidate)) {
      // Tags are found from the end, so each goes to the front to leave the list in text order.
      // Removing a later tag does not move an earlier one: with </b> at 9 gone, <b> is still at 2.
      tags.insert(tags.begin(), TagIndex{static_cast<std::int32_t>(start), candidate});
      s.erase(start, candidate.size());
      i = static_cast<long>(s.size()) - 1;
    } else {
      i = j - 1;
    }
  }
  return s;
}

TEST(RichTextUtils, OnePassExtractionMatchesTheRescanningOneOnRandomTexts) {
  // Loose brackets and letters are mixed in with whole tags, so the texts also contain broken tags
  // and ones that form by chance from "<", "b" and ">".
  const std::vector<std::string> pieces = {"<b>", "</b>", "<i>", "</i>", "<size>", "</color>", "<color=#fff>",
                                           "<", ">", "<<", ">>", "x", "yz", " ", "<u>", "/", "b"};
  // A fixed seed gives the same texts on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are dropped before the
    // remainder is taken.
    return seed >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Gives 0 to 11 pieces, the empty text included.
    const std::uint32_t parts = next() % 12;
    for (std::uint32_t k = 0; k < parts; ++k) text += pieces[next() % pieces.size()];
    std::vector<TagIndex> expectedTags, tags;
    const std::string expected = RescanningExtract(text, expectedTags);
    ASSERT_EQ(RichTextUtils::ExtractTags(text, tags), expected) << text;
    ASSERT_EQ(tags, expectedTags) << text;
    ASSERT_EQ(RichTextUtils::ReinsertTags(expected, tags), text) << text;
    // The 16-bit overload must find the same positions. They can be compared directly because all
    // the pieces are ASCII, one unit per character in both encodings.
    std::vector<TagIndex> wideTags;
    const std::u16string wide = RichTextUtils::ExtractTags(Utf8ToUtf16(text), wideTags);
    ASSERT_EQ(Utf16ToUtf8(wide), expected) << text;
    ASSERT_EQ(wideTags, expectedTags) << text;
  }
}

TEST(RichTextUtils, TensOfThousandsOfTagsComeOutAndGoBack) {
  std::string text, stripped;
  for (int k = 0; k < 40000; ++k) {
    text += "<b>w</b> ";
    stripped += "w ";
  }
  std::vector<TagIndex> tags;
  EXPECT_EQ(RichTextUtils::ExtractTags(text, tags), stripped);
  ASSERT_EQ(tags.size(), 80000u);
  // One repeat is 9 characters long, so the second repeat's opening tag starts at 9.
  EXPECT_EQ(tags[2], (TagIndex{9, "<b>"}));
  EXPECT_EQ(RichTextUtils::ReinsertTags(stripped, tags), text);
}

// A list out of order is still placed one tag after the other, into the text as it stands.
TEST(RichTextUtils, TagsOutOfOrderAreInsertedOneByOne) {
  // The second tag goes in at 1 of the text that already holds the first, and so ends up in front
  // of it.
  EXPECT_EQ(RichTextUtils::ReinsertTags("ab", {{1, "<b>"}, {1, "<i>"}}), "a<i><b>b");
  // A negative index places the tag at the end.
  EXPECT_EQ(RichTextUtils::ReinsertTags("ab", {{-1, "<b>"}, {0, "<i>"}}), "<i>ab<b>");
}

class Reveal : public ::testing::Test {
 protected:
  Reveal() : e(Options()) {
    auto& o = e.CreateObject("Reveal");
    label = &o.AddComponent<engine::Label>();
    label->kind = engine::TextKind::Rich;
    reveal = &o.AddComponent<TextReveal>();
    reveal->Text = label;
    reveal->OnRevealed.AddListener([this] { ++revealed; });
    reveal->OnStart.AddListener([this] { ++started; });
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    // The speed test below works out its expected text from this frame length.
    o.frameSeconds = 0.05f;
    return o;
  }
  // Gives false when the reveal is still running at the limit, so callers assert on it.
  bool RunReveal(bool everything) {
    reveal->RevealAsync(everything);
    return e.RunUntil([&] { return !reveal->IsRevealing(); }, 2000);
  }

  engine::Engine e;
  engine::Label* label = nullptr;
  TextReveal* reveal = nullptr;
  int revealed = 0, started = 0;
};

TEST_F(Reveal, PartialStringFadesTheNextCharactersWithExactAlphas) {
  label->color = engine::Color::white();
  reveal->SetText("abcdef");
  // With a fade over 3 characters, each step past the position counts 255 / 3 = 85. From position
  // 1, c gives -85, whose low byte is 171 or AB, d gives -170 or 56, and e gives -255 or 01.
  // Beyond the fade, f gets 00.
  EXPECT_EQ(reveal->BuildPartiallyRevealedString(u"abcdef", 1.f, 0, 5, 3),
            "ab<color=#FFFFFFAB>c</color><color=#FFFFFF56>d</color><color=#FFFFFF01>e</color>"
            "<color=#00000000>f</color>");
  // Halves round to even: -127.5 gives -128 (80), -212.5 gives -212 (2C).
  EXPECT_EQ(reveal->BuildPartiallyRevealedString(u"abc", -0.5f, 0, 2, 3),
            "a<color=#FFFFFF80>b</color><color=#FFFFFF2C>c</color>");
  label->color = engine::Color{0.f, 0.5f, 1.f, 1.f};
  // From position -1 not even the first character is solid: it is one full fade away, -255, and
  // gets 01.
  EXPECT_EQ(reveal->BuildPartiallyRevealedString(u"ab", -1.f, 0, 0, 1), "<color=#0080FF01>a</color><color=#00000000>b</color>");
  EXPECT_EQ(reveal->BuildPartiallyRevealedString(u"", 3.f, 0, 0, 3), "");
}

TEST_F(Reveal, SetTextLaysEverythingOutNearlyInvisibleAndKeepsBoldAroundTheRevealedPart) {
  label->color = engine::Color::white();
  reveal->SetText("a <b>word</b>");
  // SetText raises the start event and fills the label itself, before any reveal is requested.
  EXPECT_EQ(started, 1);
  // Tags past the revealed part close it, even when nothing is revealed yet.
  EXPECT_EQ(label->text, "<b></b><color=#FFFFFF01>a</color><color=#00000000> word</color>");
  EXPECT_EQ(reveal->BuildPartiallyRevealedString(u"a word", 2.f, 0, 5, 0), "a <b>w</b><color=#00000000>ord</color>");
  ASSERT_TRUE(RunReveal(false));
  // Once finished, the label holds the original text with no colour tags left around it.
  EXPECT_EQ(label->text, "a <b>word</b>");
  EXPECT_EQ(revealed, 1);
}

TEST_F(Reveal, ThreeParagraphsNeedThreeRequests) {
  reveal->SetText("One\n\nTwo\n\nThree");
  ASSERT_TRUE(RunReveal(false));
  // The line breaks belong to the paragraph before them: "One" and two breaks make 5, and "Two"
  // with its breaks brings it to 10.
  EXPECT_EQ(reveal->RevealedCharacters(), 5);
  EXPECT_EQ(label->VisibleText().substr(0, 3), "One");
  EXPECT_FALSE(reveal->IsAllRevealed());
  ASSERT_TRUE(RunReveal(false));
  EXPECT_EQ(reveal->RevealedCharacters(), 10);
  // The event belongs to the whole text, so finishing a paragraph before the last does not raise
  // it.
  EXPECT_EQ(revealed, 0);
  ASSERT_TRUE(RunReveal(false));
  EXPECT_TRUE(reveal->IsAllRevealed());
  EXPECT_EQ(label->text, "One\n\nTwo\n\nThree");
  EXPECT_EQ(revealed, 1);
  // Nothing left: a further request starts nothing.
  reveal->RevealAsync(false);
  EXPECT_FALSE(reveal->IsRevealing());
}

TEST_F(Reveal, EverythingInOneRunAndASecondRequestDuringItIsIgnored) {
  reveal->SetText("One\nTwo");
  reveal->RevealAsync(true);
  EXPECT_TRUE(reveal->IsRevealing());
  // Were this request taken up, the run would be replaced or queued; the first one still goes to
  // the end and raises the event once.
  reveal->RevealAsync(false);
  ASSERT_TRUE(e.RunUntil([&] { return !reveal->IsRevealing(); }, 2000));
  EXPECT_TRUE(reveal->IsAllRevealed());
  EXPECT_EQ(revealed, 1);
}

TEST_F(Reveal, SpeedEasesInSoTheFirstFrameMovesLessThanFullSpeed) {
  // Without a fade the solid part ends sharply, so the first tag in the label marks how far the
  // reveal has come.
  reveal->NumCharactersFade = 0;
  reveal->SetText(std::string(100, 'x'));
  reveal->RevealAsync(false);
  e.Frame();
  // One frame of 0.05 s at 30 x (0.05 / 0.75) characters per second: the key moves to 0.1.
  EXPECT_EQ(label->text.substr(0, 3), "xx<");
  e.RunFrames(40);
  // About 2 s have passed, and 100 characters at 30 per second need more than 3.
  EXPECT_TRUE(reveal->IsRevealing());
  ASSERT_TRUE(e.RunUntil([&] { return !reveal->IsRevealing(); }, 2000));
}

TEST_F(Reveal, ShowingAtOnce) {
  reveal->SetText("One\n\nTwo");
  reveal->RevealAsync(false);
  // Ends the running animation and completes the paragraph it was on, rather than moving on to the
  // next one.
  reveal->ShowNextParagraphWithoutAnimation();
  EXPECT_FALSE(reveal->IsRevealing());
  EXPECT_EQ(reveal->RevealedCharacters(), 5);
  EXPECT_EQ(revealed, 0);
  // The last paragraph raises the revealed event.
  reveal->ShowNextParagraphWithoutAnimation();
  EXPECT_EQ(revealed, 1);
  EXPECT_EQ(label->text, "One\n\nTwo");
  // With nothing left to show, the call does not raise the event again.
  reveal->ShowNextParagraphWithoutAnimation();
  EXPECT_EQ(revealed, 1);

  reveal->SetText("<i>all</i>");
  reveal->ShowEverythingWithoutAnimation();
  EXPECT_EQ(label->text, "<i>all</i>");
  // A new text starts over, so the event is raised for it as well.
  EXPECT_EQ(revealed, 2);
  reveal->Clear();
  EXPECT_EQ(label->text, "");
  EXPECT_FALSE(reveal->IsAllRevealed());
}

TEST(TimeHelpers, TimeSpanToTextTable) {
  const TimeSpan dayAndMore = TimeSpan(1, 2, 3, 4, 0);
  struct Case {
    TimeSpan span;
    const char* format;
    bool addDays;
    std::string expected;
  };
  // With days added, the hours are written as a plain number: 1 day and 2 hours give 26, and 5
  // hours give "5", not "05". Without it the format's own padding stays, as in "02".
  const std::vector<Case> cases = {
      {dayAndMore, R"(hh\:mm\:ss)", true, "26:03:04"},
      {TimeSpan(0, 5, 3, 4, 0), R"(hh\:mm\:ss)", true, "5:03:04"},
      {TimeSpan::FromMinutes(90), R"(hh\:mm\:ss)", true, "1:30:00"},
      {TimeSpan::Zero, R"(hh\:mm\:ss)", true, "0:00:00"},
      {dayAndMore, R"(hh\:mm\:ss)", false, "02:03:04"},
      // Days are folded only into a leading hours field.
      {dayAndMore, R"(mm\:ss)", true, "03:04"},
      {dayAndMore, "ss", true, "04"},
      {TimeSpan(3, 0, 0, 0, 0), "hh", true, "72"},
      // A first field that is no number is left as formatted.
      {dayAndMore, R"(h' h'\:mm)", true, "2 h:03"},
      // A format the span cannot be written in gives its plain form.
      {dayAndMore, "hh:mm", true, "1.02:03:04"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeHelpers::TimeSpanToText(c.span, c.format, c.addDays), c.expected) << c.format;
  }
}

class Countdown : public ::testing::Test {
 protected:
  Countdown() : scoped(clock) {
    auto& o = e.CreateObject("Countdown");
    text = &o.AddComponent<engine::Label>();
    fill = &o.AddComponent<engine::Image>();
    view = &o.AddComponent<CountdownTimerView>();
    view->_countdownText = text;
    view->_progress = fill;
    e.Frame();
  }
  void Tick(double seconds) {
    // The clock moves first because the view reads it during the frame; the other order would show
    // the old time.
    clock.Advance(TimeSpan::FromSeconds(seconds));
    e.Frame();
  }

  engine::Engine e;
  ManualClock clock;
  // Declared after the clock it is built from, since members are constructed in this order and
  // destroyed in reverse.
  ScopedClock scoped;
  engine::Label* text = nullptr;
  engine::Image* fill = nullptr;
  CountdownTimerView* view = nullptr;
  int completed = 0;
};

TEST_F(Countdown, ShowsTheRemainingTimeAndCompletesOnce) {
  view->StartTimer(TimeSpan::FromMinutes(90), R"(hh\:mm\:ss)", [this] { ++completed; });
  EXPECT_EQ(text->text, "1:30:00");
  Tick(0.5);
  // With 1:29:59.5 left, the text drops the fraction while the fill keeps it.
  EXPECT_EQ(text->text, "1:29:59");
  EXPECT_FLOAT_EQ(fill->fillAmount(), (5400.f - 0.5f) / 5400.f);
  Tick(1);
  EXPECT_EQ(text->text, "1:29:58");
  // Runs far past the end: the text stops at zero instead of going negative, and the view switches
  // itself off after completing.
  Tick(5400);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(text->text, "0:00:00");
  EXPECT_FALSE(view->IsEnabled());
  Tick(1);
  EXPECT_EQ(completed, 1);
}

TEST_F(Countdown, ZeroOrNegativeLengthCompletesOnTheFirstFrame) {
  for (TimeSpan span : {TimeSpan::Zero, TimeSpan::FromSeconds(-5)}) {
    // Reset for each length, so that the check is for one completion per start.
    completed = 0;
    view->StartTimer(span, "ss", [this] { ++completed; });
    EXPECT_EQ(text->text, "00");
    // The clock does not move here: the first frame alone completes the timer, and the fill is 0
    // despite a length that cannot be divided by.
    e.Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(fill->fillAmount(), 0.f);
  }
}

TEST_F(Countdown, StoppingOrHidingNeverCompletesAndAnInactiveViewStaysOff) {
  view->StartTimer(TimeSpan::FromSeconds(2), "ss", [this] { ++completed; });
  view->StopTimer();
  Tick(5);
  EXPECT_EQ(completed, 0);

  view->StartTimer(TimeSpan::FromSeconds(2), "ss", [this] { ++completed; });
  view->object().SetActive(false);
  EXPECT_FALSE(view->IsEnabled());
  // Starting on an inactive object leaves the view off, unless the two extra arguments of the last
  // call are set.
  view->StartTimer(TimeSpan::FromSeconds(2), "ss", [this] { ++completed; });
  EXPECT_FALSE(view->IsEnabled());
  view->StartTimer(TimeSpan::FromSeconds(2), "ss", [this] { ++completed; }, true, true);
  EXPECT_TRUE(view->IsEnabled());
  EXPECT_EQ(text->text, "02");
}

}  // namespace
}  // namespace varnhold
