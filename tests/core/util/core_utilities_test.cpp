/*
 * Exercises small shared helpers one by one: logging, stored preferences, strings, number and box
 * maths, object searches, named references, real-time deltas, layer masks and GUID text. Tests
 * that touch engine state build a local engine::Engine before the first helper call; the helpers
 * are not handed that engine, yet their effects show up in its log, prefs, objects and clock. The
 * engine is local to the test, so entries and saved values are counted from a fresh start. The
 * pure helpers run over tables of cases that also pin down unusual edge results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/util/color_util.h"
#include "core/util/layer_mask_extensions.h"
#include "shared/util/logger.h"
#include "core/util/math_ext.h"
#include "core/assets/object_references.h"
#include "core/util/object_utils.h"
#include "core/settings/player_pref_helpers.h"
#include "core/settings/prefs_constants.h"
#include "core/util/serializable_guid.h"
#include "core/util/string_extensions.h"
#include "core/threading/time_delta.h"
#include "engine/engine.h"
#include "shared/text/format_exception.h"

namespace varnhold {
namespace {

TEST(Logger, LevelsAndTheExceptionForm) {
  engine::Engine e;
  auto& logger = Logger::Instance();
  logger.LogInfo("dropped");
  logger.LogWarn("careful");
  logger.LogError("plain");
  logger.LogError("remote", true, true);
  auto entries = e.log().Entries();
  // Four calls and four entries: the info line adds none, while the call with both flags true adds
  // two with the same text, the second of type Exception.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].type, engine::LogType::Warning);
  EXPECT_EQ(entries[1].message, "plain");
  EXPECT_EQ(entries[2].message, "remote");
  EXPECT_EQ(entries[3].type, engine::LogType::Exception);
  EXPECT_EQ(entries[3].message, "remote");

  e.log().Clear();
  std::exception_ptr nested;
  try {
    try {
      throw std::runtime_error("inner");
    } catch (...) {
      // throw_with_nested has to run inside the catch block, because it captures the exception
      // being handled there. Outside it, "outer" would carry no inner exception.
      std::throw_with_nested(std::runtime_error("outer"));
    }
  } catch (...) {
    nested = std::current_exception();
  }
  // The flag decides the number of entries: false adds one for the nested pair and true adds two
  // for the single exception, which makes the three expected below. The text is the outer message,
  // a newline, the inner message and a newline.
  logger.LogError(nested, false);
  logger.LogError(std::make_exception_ptr(std::runtime_error("alone")), true);
  entries = e.log().Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].message, "outer\ninner\n");
  EXPECT_EQ(entries[1].message, "alone\n\n");  // no inner exception: empty text
  EXPECT_EQ(entries[2].type, engine::LogType::Exception);
}

TEST(PlayerPrefHelpers, BoolsAndDates) {
  engine::Engine e;
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref(PrefsConstants::GameLoadedBefore));
  PlayerPrefHelpers::SaveBoolPref(PrefsConstants::GameLoadedBefore, true);
  EXPECT_EQ(e.prefs().GetInt("GameLoadedBefore"), 1);
  EXPECT_EQ(e.prefs().SaveCount(), 1);  // saved at once
  PlayerPrefHelpers::SaveBoolPref(PrefsConstants::LoadingSkipToLogin, false);
  EXPECT_FALSE(PlayerPrefHelpers::GetBoolPref("LoadingSkipToLogin"));
  e.prefs().SetInt("five", 5);
  // A stored 5 reads as true, so reading is wider than a comparison with the 1 that SaveBoolPref
  // writes.
  EXPECT_TRUE(PlayerPrefHelpers::GetBoolPref("five"));

  // A key that was never saved gives an empty optional, while stored text that is no date throws,
  // so a caller has two separate cases to handle.
  EXPECT_FALSE(PlayerPrefHelpers::GetDateTimePref("when").has_value());
  DateTime when(2026, 12, 27, 16, 5, 9);
  PlayerPrefHelpers::SaveDateTimePref("when", when);
  EXPECT_EQ(e.prefs().GetString("when"), "12/27/2026 16:05:09");
  // Two bool saves and one date save make three. The direct SetInt above does not count as a save.
  EXPECT_EQ(e.prefs().SaveCount(), 3);
  EXPECT_EQ(PlayerPrefHelpers::GetDateTimePref("when"), when);
  e.prefs().SetString("broken", "not a date");
  EXPECT_THROW(PlayerPrefHelpers::GetDateTimePref("broken"), FormatException);
}

TEST(StringExtensions, NullOrEmptyAndContains) {
  EXPECT_TRUE(StringExtensions::IsNullOrEmpty(std::optional<std::string>()));
  EXPECT_TRUE(StringExtensions::IsNullOrEmpty(""));
  EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(StringExtensions::IsNullOrEmpty(std::string(" ")));

  using C = StringComparison;
  // Letter case is ignored only where the comparison says so: "RRI" is found in "Warrior" with
  // OrdinalIgnoreCase but not with Ordinal. An empty search text is found in a non-empty source.
  struct Case {
    const char* source;
    const char* toCheck;
    C comparison;
    bool result;
  } cases[] = {
      {"", "", C::Ordinal, false},  // an empty source never contains anything
      {"", "a", C::OrdinalIgnoreCase, false},
      {"abc", "", C::Ordinal, true},
      {"Warrior", "RRI", C::OrdinalIgnoreCase, true},
      {"Warrior", "RRI", C::Ordinal, false},
      {"Warrior", "rri", C::CurrentCultureIgnoreCase, true},
      {"Warrior", "rri", C::InvariantCulture, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringExtensions::Contains(c.source, c.toCheck, c.comparison), c.result)
        << c.source << " / " << c.toCheck;
  }
}

TEST(StringExtensions, SplitCamelCase) {
  // A run of capitals stays together up to the one that begins the next word, and a digit is split
  // off on both sides. Text that has already been split gains more spaces, so the result must not
  // be passed through again.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"MaxFps", "Max Fps"},
      {"HTTPServer", "HTTP Server"},
      {"Level2Up", "Level 2 Up"},
      {"Max Fps", "Max   Fps"},  // already spaced: one more space from each pass
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StringExtensions::SplitCamelCase(c.in), c.out) << c.in;
}

TEST(MathExt, Clamp) {
  // A double cannot hold every integer above 2^53: 2^63-1 and 2^63-2 both round to 2^63. The test
  // for exceeding the maximum is then false, and the last row gets its value back although it is
  // one above max.
  constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t value, min, max, result;
  } cases[] = {
      {5, 0, 10, 5},
      {-1, 0, 10, 0},
      {11, 0, 10, 10},
      {5, 10, 0, 10},  // the lower bound is tested first
      // As doubles the two values are equal, so the value stays as it was.
      {big, 0, big - 1, big},
  };
  for (const auto& c : cases) EXPECT_EQ(MathExt::Clamp(c.value, c.min, c.max), c.result) << c.value;
}

TEST(MathExt, FlattenedPointsOfABox) {
  engine::Engine e;
  auto& o = e.CreateObject("box");
  o.transform().SetLocalPosition({10, 0, 0});
  o.transform().SetLocalScale({2, 1, 1});
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.SetSize({1, 2, 4});
  box.SetCenter({0, 1, 0});
  auto p = MathExt::GetFlattenedPointsFromBoxCollider(box);
  // The corners run round the top face. X is 10 plus or minus half of 1 * 2, giving 9 and 11; Y is
  // the centre 1 plus half the height 1, giving 2; Z is plus or minus half of 4.
  engine::Vector3 expected[] = {{9, 2, 2}, {11, 2, 2}, {11, 2, -2}, {9, 2, -2}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(engine::Approximately(p[i], expected[i], 1e-5f)) << i;

  // The first corner lies at (-1, 2, 2) from the object. The turn takes +Z to +X and +X to -Z, so
  // the offset becomes (2, 2, 1) and the corner (12, 2, 1).
  o.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  p = MathExt::GetFlattenedPointsFromBoxCollider(box);
  // Rotated a quarter turn about Y: local +Z points along world +X.
  EXPECT_TRUE(engine::Approximately(p[0], {12, 2, 1}, 1e-4f));
  EXPECT_TRUE(engine::Approximately(p[2], {8, 2, -1}, 1e-4f));
}

TEST(ObjectUtils, SearchesAndChildren) {
  engine::Engine e;
  struct Marker : engine::Component {};
  auto& root = e.CreateObject("Root");
  auto& panel = e.CreateObject("Panel", &root);
  auto& button = e.CreateObject("OkButton", &panel);
  auto& label = e.CreateObject("ButtonLabel", &root);
  panel.SetActive(false);
  auto& marker = button.AddComponent<Marker>();
  auto& rootMarker = root.AddComponent<Marker>();

  // ButtonLabel also contains "button" and is nearer to the root, so getting OkButton shows that
  // Panel's whole branch is searched before its sibling.
  EXPECT_EQ(ObjectUtils::FindContainsNameInChildren(root, "button"), &button);  // inactive, parents first
  // This search also ignores case and accepts part of a name: "LABEL" matches ButtonLabel.
  EXPECT_EQ(ObjectUtils::FindNameInChildren(root, "LABEL"), &label);
  EXPECT_EQ(ObjectUtils::FindContainsNameInChildren(root, "oot"), &root);
  EXPECT_EQ(ObjectUtils::FindContainsNameInChildren(panel, "Label"), nullptr);
  EXPECT_EQ(ObjectUtils::GetComponentInChildren<Marker>(panel), &marker);
  // The button's own marker is skipped and Panel has none, so the search climbs on to Root.
  EXPECT_EQ(ObjectUtils::GetComponentInParent<Marker>(button), &rootMarker);
  EXPECT_EQ(ObjectUtils::GetComponentInParent<Marker>(root), nullptr);  // self is not examined

  auto& grandchild = e.CreateObject("deep", &label);
  grandchild.SetActive(false);
  // Only direct children are switched, and no earlier state is remembered: Panel was inactive
  // before this and ends up active.
  ObjectUtils::SetChildrenActive(root, false);
  EXPECT_FALSE(label.activeSelf());
  EXPECT_TRUE(root.activeSelf());
  ObjectUtils::SetChildrenActive(root, true);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(grandchild.activeSelf());  // not deeper
}

TEST(ObjectReferences, FindsInEnablingOrder) {
  engine::Engine e;
  EXPECT_EQ(ObjectReferences::FindReference("hud"), nullptr);
  auto& hud = e.CreateObject("Hud");
  auto& other = e.CreateObject("OtherHud");
  struct Marker : engine::Component {};
  auto& marker = other.AddComponent<Marker>();

  auto& firstHolder = e.CreateObject("A");
  // The holder is switched off before the component is added, so that adding it does not enable it
  // and B gets ahead of A.
  firstHolder.SetActive(false);
  auto& first = firstHolder.AddComponent<ObjectReferences>();
  first.m_references = {{"hud", &hud}};
  auto& second = e.CreateObject("B").AddComponent<ObjectReferences>();
  second.m_references = {{"hud", &other}, {"HUD", &hud}};

  EXPECT_EQ(ObjectReferences::FindReference("hud"), &other);  // A is not enabled yet
  firstHolder.SetActive(true);
  EXPECT_EQ(ObjectReferences::FindReference("hud"), &other);  // B was enabled first
  EXPECT_EQ(ObjectReferences::FindReference("HUD"), &hud);    // exact names
  EXPECT_EQ(ObjectReferences::FindReference<Marker>("hud"), &marker);
  second.SetEnabled(false);
  // Disabling B takes it out of the search, and the same name now resolves through A.
  EXPECT_EQ(ObjectReferences::FindReference("hud"), &hud);
  EXPECT_EQ(ObjectReferences::FindReference("missing"), nullptr);
}

TEST(TimeDelta, UnscaledAndCapped) {
  engine::Engine e;
  e.CreateObject("clock").AddComponent<TimeDelta>();
  e.Frame();
  EXPECT_EQ(TimeDelta::Independent(), 0.f);  // the first frame only takes the time
  e.time().timeScale = 0;
  e.Frame();
  EXPECT_NEAR(TimeDelta::Independent(), 1.0 / 60, 1e-5);
  // A gap of two seconds is reported as 0.1, so a long stall cannot produce a huge step.
  e.AdvanceRealTime(2);
  e.Frame();
  EXPECT_FLOAT_EQ(TimeDelta::Independent(), 0.1f);
}

TEST(TimeDelta, WaitForRealSeconds) {
  engine::Engine e;
  struct Host : engine::Component {};
  auto& host = e.CreateObject("h").AddComponent<Host>();
  e.time().timeScale = 0;
  // A wait of zero or less finishes inside StartRoutine, without needing a frame.
  EXPECT_FALSE(host.StartRoutine(TimeDelta::WaitForRealSeconds(0)).IsRunning());
  EXPECT_FALSE(host.StartRoutine(TimeDelta::WaitForRealSeconds(-1)).IsRunning());
  auto waiting = host.StartRoutine(TimeDelta::WaitForRealSeconds(0.05f));
  // Two frames of 1/60 second make about 0.033, still short of 0.05. The time scale is zero, so
  // only real time can end the wait.
  e.RunFrames(2);
  EXPECT_TRUE(waiting.IsRunning());
  e.AdvanceRealTime(0.1);
  e.Frame();
  EXPECT_FALSE(waiting.IsRunning());
}

TEST(SmallHelpers, ColorLayerMaskAndGuidText) {
  // A local struct with just a color member is enough for SetAlpha, which leaves red, green and
  // blue as they were.
  struct Image {
    engine::Color color{0.1f, 0.2f, 0.3f, 1};
  } image;
  ColorUtil::SetAlpha(image, 0.25f);
  EXPECT_EQ(image.color, (engine::Color{0.1f, 0.2f, 0.3f, 0.25f}));

  engine::LayerMask mask = (1 << 5) | (1 << 31);
  // Layer numbers wrap modulo 32: 37 and -27 both mean bit 5, and -1 means bit 31.
  struct Case {
    int layer;
    bool in;
  } layers[] = {{5, true}, {4, false}, {31, true}, {37, true}, {-1, true}, {-27, true}, {0, false}};
  for (const auto& c : layers) EXPECT_EQ(LayerMaskExtensions::Contains(mask, c.layer), c.in) << c.layer;

  Guid g = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  SerializableGuid s = g;
  EXPECT_EQ(s.Value, "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(static_cast<Guid>(s), g);
  // A default-constructed value converts to Guid::Empty instead of throwing, unlike text that is
  // no GUID.
  EXPECT_EQ(SerializableGuid().ToGuid(), Guid::Empty);
  EXPECT_THROW(SerializableGuid("not a guid").ToGuid(), FormatException);
}

}  // namespace
}  // namespace varnhold
