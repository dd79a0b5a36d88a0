// The client's process stopped (SIGTSTP) and continued (SIGCONT) as the app going to the background and
// coming back, over the running client and the sandbox servers on loopback: stopped past the session's
// idle time, the session is dropped on continue and the lost-connection dialog shows; its Reconnect brings
// the player back into the world. The stop runs through the signal handler's own records and the frame
// loop's watch; the worker-thread timers' clock stands in for the time the process stood still.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>

#include "client/sample_pack_world.h"
#include "engine/platform/process_stop.h"
#include "net/idle_timeout.h"
#include "support/finger_tap.h"
#include "ui/framework/popup_dialog_view.h"

namespace varnhold {
namespace {

class BackgroundStopEndToEnd : public SamplePackWorldTest {
 protected:
  BackgroundStopEndToEnd() : SamplePackWorldTest("device-background-stop", "Tamsin") {}

  int Count(const std::string& fragment) const {
    return static_cast<int>(
        std::count_if(view->Lines.begin(), view->Lines.end(),
                      [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
  }
  static std::string Text(const engine::Ref<engine::Label>& label) {
    return label ? label->text : std::string();
  }
};

TEST_F(BackgroundStopEndToEnd, AClientStoppedPastTheIdleTimeIsDisconnectedAndShowsItsDialogOnContinue) {
  EnterWorld();
  ASSERT_EQ(ShownPopup<PopupDialogView>(), nullptr);
  const int entered = Count("map: entered");

  // Stopped for ten minutes and a second: what the process sleeps through passes on the timers' clock.
  bool stopped = false;
  engine::ProcessStopWatch watch([&] {
    stopped = true;
    EXPECT_TRUE(e.platform().paused());  // the app went to the background before the process stopped
    e.timers().AdvanceMs(IdleTimeout::IdleTimeoutMilliseconds + 1000);
    engine::ProcessStopWatch::Record(SIGCONT);
  });
  engine::ProcessStopWatch::Record(SIGTSTP);
  watch.Poll(e.platform(), e.timers());
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(e.platform().paused());

  PopupDialogView* dialog = nullptr;
  ASSERT_TRUE(Run([&] { return (dialog = ShownPopup<PopupDialogView>()) != nullptr; }, 10)) << Seen();
  EXPECT_EQ(Text(dialog->_title), "Disconnected");
  // Closed by the client itself (reason 5).
  EXPECT_EQ(Text(dialog->_message), "Disconnected from the server. Please check your network settings. [5]");
  EXPECT_EQ(Text(dialog->_okButtonText), "Reconnect");

  ASSERT_TRUE(vhtest::TapCentre(e, *dialog->_okButton));
  ASSERT_TRUE(Run([&] { return Count("map: entered") > entered && LocalReady(); }, 60)) << Seen();
}

}  // namespace
}  // namespace varnhold
