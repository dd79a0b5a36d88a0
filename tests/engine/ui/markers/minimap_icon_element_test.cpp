/*
 * Checks that a minimap icon switches its highlight object on and off, and that instantiating it
 * gives a separate active copy below the chosen parent, with parts and settings carried over.
 */
#include "engine/ui/markers/minimap_icon_element.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

TEST(MinimapIconElementTest, ShowHighlightTogglesTheHighlightObject) {
  Engine e;
  auto& o = e.CreateObject("Icon");
  auto& icon = o.AddComponent<MinimapIconElement>();
  icon.ShowHighlight(true);  // nothing without a highlight
  EXPECT_FALSE(icon.IsHighlighted());
  auto& h = e.CreateObject("Highlight", &o);
  // Starts inactive, so that the first switch to active can be seen.
  h.SetActive(false);
  icon.Highlight = &h.AddComponent<Image>();
  icon.ShowHighlight(true);
  EXPECT_TRUE(h.activeSelf());
  icon.ShowHighlight(false);
  EXPECT_FALSE(h.activeSelf());
}

TEST(MinimapIconElementTest, InstantiateCopiesPartsAndSettingsIntoAnActiveObject) {
  Engine e;
  auto& templ = e.CreateObject("Merchant");
  // The template is inactive, so the copy can be active only because Instantiate makes it so.
  templ.SetActive(false);
  auto& icon = templ.AddComponent<MinimapIconElement>();
  auto sprite = std::make_shared<Sprite>();
  icon.Icon = &e.CreateObject("Icon", &templ).AddComponent<Image>();
  icon.Icon->sprite = sprite;
  auto& h = e.CreateObject("Highlight", &templ);
  h.SetActive(false);
  icon.Highlight = &h.AddComponent<Image>();
  icon.HideInMiniMap = true;
  icon.Layer = MinimapIconElement::IconLayer::Top;

  auto& parent = e.CreateObject("Layer");
  MinimapIconElement& copy = icon.Instantiate(parent.transform());
  EXPECT_NE(&copy, &icon);
  EXPECT_TRUE(copy.object().activeInHierarchy());
  EXPECT_EQ(copy.object().name, "Merchant");
  EXPECT_EQ(copy.object().parent(), &parent);
  ASSERT_TRUE(copy.Icon);
  // Compares pointers: the copy's image shares the template's sprite.
  EXPECT_EQ(copy.Icon->sprite, sprite);
  ASSERT_TRUE(copy.Highlight);
  EXPECT_FALSE(copy.IsHighlighted());
  EXPECT_TRUE(copy.HideInMiniMap);
  EXPECT_EQ(copy.Layer, MinimapIconElement::IconLayer::Top);
  // Text was not set on the template, and an absent part stays absent in the copy.
  EXPECT_FALSE(copy.Text);
}

}  // namespace
}  // namespace engine
