/*
 * Drives one login panel, built from bare scene objects, through a table of player states and
 * checks which parts are active after Show. The same view serves all the rows, so a row also
 * checks that Show undoes what the row before it left behind. The parts are wired straight into
 * the view's fields, which spares the test a login, a server and assets.
 */
#include "client/login_menu_view.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace varnhold {
namespace {

TEST(LoginMenuView, ShowSetsThePartsOfThePanelForThePlayer) {
  engine::Engine e;
  engine::SceneObject& menu = e.CreateObject("LoginMenu");
  auto& view = menu.AddComponent<LoginMenuView>();
  auto part = [&](const char* name) {
    return engine::Ref<engine::SceneObject>(&e.CreateObject(name, &menu));
  };
  view._welcomeBackView = part("WelcomeBack");
  view._newPlayerView = part("NewPlayer");
  view._signOutButton = part("SignOut");
  view._warningBind = part("WarningBind");
  view._bindToGoogleButton = part("BindGoogle");
  view._bindToAppleButton = part("BindApple");
  // The Name column is checked against this holder's active state, not against the text component
  // inside it.
  engine::SceneObject& holder = e.CreateObject("PlayerName", &menu);
  view._playerNameText =
      engine::Ref<engine::Label>(&e.CreateObject("Text", &holder).AddComponent<engine::Label>());
  // The menu starts inactive, so the first row finds a hidden panel and Show itself has to make
  // Shown true.
  menu.SetActive(false);

  struct Case {
    bool PlayerExists;
    AuthType Type;
    bool Welcome, NewPlayer, Name, SignOut, Warning, BindGoogle;
  } cases[] = {
      {true, AuthType::Device, true, false, true, false, true, true},
      {true, AuthType::Google, true, false, true, true, false, false},
      {true, AuthType::Apple, true, false, true, true, false, false},
      {false, AuthType::Device, false, true, false, false, false, false},
      {false, AuthType::Google, false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.PlayerExists) + "/" + std::to_string(static_cast<int>(c.Type)));
    // Whatever the bind-to-Apple button shows is the screen's own choice.
    view._bindToAppleButton->SetActive(c.PlayerExists);
    view.Show(c.PlayerExists, c.Type, "Wren");
    EXPECT_TRUE(view.Shown());
    EXPECT_EQ(view._welcomeBackView->activeSelf(), c.Welcome);
    EXPECT_EQ(view._newPlayerView->activeSelf(), c.NewPlayer);
    EXPECT_EQ(holder.activeSelf(), c.Name);
    EXPECT_EQ(view._signOutButton->activeSelf(), c.SignOut);
    EXPECT_EQ(view._warningBind->activeSelf(), c.Warning);
    EXPECT_EQ(view._bindToGoogleButton->activeSelf(), c.BindGoogle);
    EXPECT_EQ(view._bindToAppleButton->activeSelf(), c.PlayerExists);
    // For a new player the holder is off, and what its text then holds is left open.
    if (c.PlayerExists) {
      EXPECT_EQ(view._playerNameText->text, "Wren");
    }
  }
}

}  // namespace
}  // namespace varnhold
