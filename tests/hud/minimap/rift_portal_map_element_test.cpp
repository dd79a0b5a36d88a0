/*
 * Checks the text a rift portal marker gives and how a tap puts it on screen. InfoText builds up
 * to three lines from the zone, the spawner and the current time; ShowInfo writes the text to the
 * info box and makes the box visible.
 */
#include "hud/minimap/rift_portal_map_element.h"

#include <gtest/gtest.h>

#include "core/definitions/data_assets.h"
#include "core/definitions/static_object.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "hud/minimap/map_view.h"

namespace varnhold {
namespace {

TEST(RiftPortalText, LevelRangesAndOpeningTimes) {
  struct Case {
    const char* name;
    bool levels;
    int min, max;
    const char* spawnTime;  // none: no timer
    DateTime now;
    const char* text;
  };
  const DateTime morning(2026, 3, 4, 8, 0, 0, DateTimeKind::Utc);
  // Levels widen by 5 before they are clamped: 1 and 128 become -4 and 133, then 0 and 130. The
  // opening is the next one strictly after now, so 08:00 seen at 08:00 is 24 hours off. Part
  // minutes round up, so 30 seconds reads as 1 Minute. Whole hours keep a trailing space, which
  // the comparison includes.
  const Case cases[] = {
      {"no range, no timer", false, 10, 20, nullptr, morning, "Rift Portal"},
      {"range widened by 5", true, 10, 20, nullptr, morning, "Rift Portal\nLevel 5 - 25"},
      {"range clamped to 0 and the cap", true, 1, 128, nullptr, morning, "Rift Portal\nLevel 0 - 130"},
      {"90 minutes", true, 10, 20, "09:30", morning, "Rift Portal\nLevel 5 - 25\nOpens in: 1 Hour 30 Minutes"},
      {"120 minutes", false, 0, 0, "10:00", morning, "Rift Portal\nOpens in: 2 Hours "},
      {"one minute", false, 0, 0, "08:01", morning, "Rift Portal\nOpens in: 1 Minute"},
      {"30 seconds", false, 0, 0, "08:01", DateTime(2026, 3, 4, 8, 0, 30, DateTimeKind::Utc),
       "Rift Portal\nOpens in: 1 Minute"},
      // A full day away counts all its hours, not the hours of the day left over.
      {"a whole day", false, 0, 0, "08:00", morning, "Rift Portal\nOpens in: 24 Hours "},
      {"tomorrow", false, 0, 0, "07:15", morning, "Rift Portal\nOpens in: 23 Hours 15 Minutes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameZoneAsset zone;
    zone.HasLevelRange = c.levels;
    zone.MinLevel = c.min;
    zone.MaxLevel = c.max;
    EntitySpawnerStaticObjectData spawner;
    if (c.spawnTime) {
      spawner.AutoSpawned = true;
      spawner.AutoSpawnTimes = {c.spawnTime};
    }
    EXPECT_EQ(RiftPortalMapElement::InfoText(&zone, &spawner, c.now), c.text);
  }
  // Zone and spawner may both be null, which leaves the title alone.
  EXPECT_EQ(RiftPortalMapElement::InfoText(nullptr, nullptr, morning), "Rift Portal");
  EXPECT_EQ(RiftPortalMapElement::OpensInText(26 * 3600000LL + 60000), "26 Hours 1 Minute");
}

TEST(RiftPortalText, ATapFillsTheInfoBoxAndShowsIt) {
  engine::Engine e;
  engine::SceneObject& box = e.CreateObject("InfoBox");
  auto& info = box.AddComponent<MapInfoBoxView>();
  info._message = &e.CreateObject("Text", &box).AddComponent<engine::Label>();
  engine::SceneObject& marker = e.CreateObject("RiftMarker");
  auto& element = marker.AddComponent<RiftPortalMapElement>();
  element._mapInfoBoxView = &info;
  element._spawner = std::make_shared<EntitySpawnerStaticObject>();
  // This frame has to come before ShowInfo, because the marker's start hides the box and would
  // undo the tap.
  e.Frame();
  EXPECT_FALSE(box.activeSelf());  // hidden when the marker starts
  element.ShowInfo();
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(info._message->text, "Rift Portal");
}

}  // namespace
}  // namespace varnhold
