/*
 * Follows floating texts from Show to their end, with frames of 0.1 s as the clock. A text without
 * a delay enters the history at once; a delayed one waits as pending and is dropped if its anchor
 * is destroyed first.
 */
#include "engine/fx/floating_text.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

TEST(FloatingText, ShowsAtOnceOrAfterItsDelayAndDropsTextsOfGoneAnchors) {
  EngineOptions o;
  o.frameSeconds = 0.1f;
  Engine e(o);
  auto& anchor = e.CreateObject("Anchor");
  auto& gone = e.CreateObject("Gone");
  FloatingText& texts = e.floatingText();
  texts.Show("-12", "damage", anchor.transform());
  // The delay is in milliseconds, so this text is due after about five frames.
  texts.Show("+5 EP", "points", anchor.transform(), 500);
  texts.Show("hello", "chat", gone.transform(), 200, true);
  ASSERT_EQ(texts.History().size(), 1u);
  EXPECT_EQ(texts.History()[0].text, "-12");
  e.Destroy(&gone);
  e.RunFrames(4);
  // At 0.4 s the chat text's 200 ms are over, but its anchor is gone, so it never reaches the
  // history.
  EXPECT_EQ(texts.History().size(), 1u);
  e.RunFrames(2);
  ASSERT_EQ(texts.History().size(), 2u);
  EXPECT_EQ(texts.History()[1].text, "+5 EP");
  EXPECT_EQ(texts.History()[1].anchor, &anchor.transform());
  EXPECT_EQ(texts.PendingCount(), 0u);
  // Two more seconds end the display of both texts, while the history keeps them.
  e.RunFrames(20);
  EXPECT_TRUE(texts.Active().empty());
  EXPECT_EQ(texts.History().size(), 2u);
}

}  // namespace
}  // namespace engine
