#include "ui/dialogs/network_dialogs.h"

#include "ui/dialogs/common_dialogs.h"
#include "ui/ui_fixture.h"

namespace varnhold {
namespace {

class NetworkDialogsTest : public UiTest {
 protected:
  NetworkDialogsTest() : UiTest(0.05f) {
    dialog = &CommonPopupBuilders::BuildPopupDialogView(PopupParent());
    manager->PopupWindows = {dialog};
    e.Frame();
    dialogs = &e.CreateObject("network dialogs").AddComponent<NetworkDialogs>();
  }

  PopupDialogView* dialog;
  NetworkDialogs* dialogs;
};

TEST_F(NetworkDialogsTest, SessionDialogsAreRealPopupsThatOnlyTheirButtonsClose) {
  ASSERT_EQ(INetworkDialogs::Instance(), dialogs);
  int reconnects = 0, quits = 0;
  dialogs->ShowDialog("Disconnected", "Disconnected from the server. [4]", {"Reconnect", [&] { ++reconnects; }},
                      NetworkDialogButton{"Quit", [&] { ++quits; }}, false);
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(Visible(dialog->_title.get()), "Disconnected");
  EXPECT_EQ(Visible(dialog->_message.get()), "Disconnected from the server. [4]");
  EXPECT_EQ(Visible(dialog->_okButtonText.get()), "Reconnect");
  EXPECT_EQ(Visible(dialog->_cancelButtonText.get()), "Quit");
  TapOutside();
  EXPECT_TRUE(dialog->object().activeSelf());
  Tap(*dialog->_okButton);
  EXPECT_FALSE(dialog->object().activeSelf());
  EXPECT_EQ(reconnects, 1);
  EXPECT_EQ(quits, 0);

  // A first button without text or action is hidden.
  dialogs->ShowDialog("Access Blocked", "You're banned", NetworkDialogButton{},
                      NetworkDialogButton{"Close", [&] { ++quits; }}, false);
  EXPECT_FALSE(dialog->_okButton->object().activeSelf());
  EXPECT_TRUE(dialog->_cancelButton->object().activeSelf());
  Tap(*dialog->_cancelButton);
  EXPECT_EQ(quits, 1);

  dialogs->ShowDialog("Please wait", "Please wait 10 seconds before reconnecting", {"Reconnect", [] {}}, std::nullopt,
                      true);
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_FALSE(dialog->_cancelButton->object().activeSelf());
  dialogs->CloseAllPopups();
  EXPECT_FALSE(dialog->object().activeSelf());

  e.Destroy(&dialogs->object());
  e.Frame();
  EXPECT_EQ(INetworkDialogs::Instance(), nullptr);
}

// The popup scene has not loaded yet when the session asks for its first dialogs: they wait, and come up
// in order once the dialog popup is registered.
using NetworkDialogsBeforeThePopupScene = UiTest;

TEST_F(NetworkDialogsBeforeThePopupScene, WaitingDialogsAreShownWhenThePopupsArrive) {
  auto& dialogs = e.CreateObject("network dialogs").AddComponent<NetworkDialogs>();
  e.Frame();
  int retries = 0;
  dialogs.ShowDialog("Failed To Contact Login Server", "first", {"Retry", [&] { ++retries; }},
                     NetworkDialogButton{"Quit", [] {}}, false);
  dialogs.ShowDialog("Second", "second", {"OK", [] {}}, std::nullopt, false);
  e.Frame();
  EXPECT_EQ(dialogs.Waiting(), 2u);

  auto* dialog = &CommonPopupBuilders::BuildPopupDialogView(PopupParent());
  manager->AddPopups({engine::Ref<PopupWindow>(dialog)}, {});
  e.Frame();
  EXPECT_EQ(dialogs.Waiting(), 0u);
  ASSERT_TRUE(dialog->object().activeSelf());
  // One dialog view: the later request is the one on it, as when both are asked for with the popups there.
  EXPECT_EQ(Visible(dialog->_title.get()), "Second");
}

}  // namespace
}  // namespace varnhold
