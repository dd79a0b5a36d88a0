/*
 * Checks that a minimap marker's icon template follows the PvP state of the player its body is
 * linked to. The fixture hangs a marker and the icon controller on a child of the body and links
 * the body again so the controller learns its player. Tests then change the world skull and read
 * the marker's template.
 */
#include "entities/players/player_minimap_icon_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_world.h"

namespace varnhold {
namespace {

class MinimapIconTest : public PlayerWorld {
 protected:
  MinimapIconTest() {
    normal = &world.Engine().CreateObject("Normal").AddComponent<engine::MinimapIconElement>();
    invader = &world.Engine().CreateObject("Invader").AddComponent<engine::MinimapIconElement>();
    auto& canvasObject = world.Engine().CreateObject("Minimap");
    canvas = &canvasObject.AddComponent<engine::MarkerFrameworkCanvas>();
    canvas->ElementContainer = &world.Engine().CreateObject("Elements", &canvasObject);
  }

  // The marker sits on a child of the body, as on the body template.
  Player WithMarker(bool local) {
    // Overwrites marker and icons, so they refer to the latest player made through WithMarker.
    // Players made directly with MakeRemote leave them alone.
    auto add = [this](PlayerEntity& p) {
      p.AddController(std::make_shared<PlayerPvpController>());
      engine::SceneObject& markerObject = world.Engine().CreateObject("Marker", p.Body());
      marker = &markerObject.AddComponent<engine::MarkerFrameworkElement>();
      marker->Canvas = canvas;
      icons = &markerObject.AddComponent<PlayerMinimapIconController>();
      icons->SetIconTemplates(normal, invader);
    };
    Player p = local ? MakeLocal(add) : MakeRemote(add);
    // The marker came after the link: link again, as the pool does for each new player.
    p.body->GetComponent<NetworkEntityComponent>()->SetNetworkEntity(p.entity.get());
    return p;
  }

  engine::MinimapIconElement* normal = nullptr;
  engine::MinimapIconElement* invader = nullptr;
  engine::MarkerFrameworkCanvas* canvas = nullptr;
  engine::MarkerFrameworkElement* marker = nullptr;
  PlayerMinimapIconController* icons = nullptr;
};

TEST_F(MinimapIconTest, ARemoteInvaderShowsTheInvaderIconAndTheShownIconIsReplaced) {
  Player p = WithMarker(false);
  EXPECT_EQ(marker->IconTemplate.get(), normal);
  // Creates the icon from the normal template first, so that the switch has a shown icon to
  // replace.
  marker->StartElement();
  ASSERT_TRUE(marker->IconCreated());
  engine::Ref<engine::MinimapIconElement> first = marker->CreatedIcon;

  p.entity->GetController<PlayerPvpController>()->SetWorldSkull(PlayerPvpZoneType::Invader);
  EXPECT_EQ(marker->IconTemplate.get(), invader);
  EXPECT_FALSE(marker->IconCreated());  // made again from the new template at the next placement
  // The old icon is destroyed by the frame, after which the engine reference tests as false.
  world.Pump();
  EXPECT_FALSE(first);

  // Red is also a PvP zone, but it brings back the normal icon.
  p.entity->GetController<PlayerPvpController>()->SetWorldSkull(PlayerPvpZoneType::Red);
  EXPECT_EQ(marker->IconTemplate.get(), normal);
}

TEST_F(MinimapIconTest, TheLocalPlayersIconNeverSwitches) {
  Player p = WithMarker(true);
  // Clearing the template makes any write visible, even one that would only put the normal icon
  // back.
  marker->IconTemplate = nullptr;
  p.entity->GetController<PlayerPvpController>()->SetWorldSkull(PlayerPvpZoneType::Invader);
  EXPECT_EQ(marker->IconTemplate.get(), nullptr);
}

TEST_F(MinimapIconTest, ABodyLinkedToAnotherPlayerFollowsOnlyThatOne) {
  Player first = WithMarker(false);
  Player second =
      MakeRemote([](PlayerEntity& p) { p.AddController(std::make_shared<PlayerPvpController>()); });
  // Linking the body to the second player must also end the first one's influence, which the next
  // skull change checks.
  first.body->GetComponent<NetworkEntityComponent>()->SetNetworkEntity(second.entity.get());
  first.entity->GetController<PlayerPvpController>()->SetWorldSkull(PlayerPvpZoneType::Invader);
  EXPECT_EQ(marker->IconTemplate.get(), normal);
  second.entity->GetController<PlayerPvpController>()->SetWorldSkull(PlayerPvpZoneType::Invader);
  EXPECT_EQ(marker->IconTemplate.get(), invader);
}

}  // namespace
}  // namespace varnhold
