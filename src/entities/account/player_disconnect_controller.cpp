/*
 * Turns the server's disconnect-wait answers into popups and into the channel stored for the
 * reconnect. An allowed answer with a channel stores it and, unless silent, opens a countdown; a
 * refusal closes the countdown, clears the channel and tells the player why. The Countdown object
 * is shared between the controller and the popup's cancel callback, which uses it to tell a
 * player's cancel from a close made here.
 */
#include "entities/account/player_disconnect_controller.h"

#include <string>

#include "core/services/inetwork_manager.h"
#include "entities/network/network_entity.h"
#include "net/network_manager.h"
#include "shared/inventory/player_task.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/character_packets.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

bool CountdownShowing() {
  auto* popups = PopupManager::Instance();
  return popups && popups->IsShowingPopup<TimerPopup>();
}

void CloseCountdown(const std::shared_ptr<PlayerDisconnectController::Countdown>& countdown) {
  if (!CountdownShowing()) return;
  // Must be set before Close, since closing runs the cancel callback, which reads this flag; in
  // the other order a cancel packet would go to the server.
  if (countdown) countdown->ClosedByAnswer = true;
  if (auto* timer = PopupManager::Instance()->GetPopup<TimerPopup>()) timer->Close();
}

void ShowInfo(const std::string& text) {
  if (auto* popups = PopupManager::Instance()) {
    popups->ShowInfoPopup(text, false);
  } else {
    Logger::Instance().LogWarn("No popup manager for: " + text);
  }
}

std::shared_ptr<PlayerDisconnectController::Countdown> ShowCountdown(const ChannelInstance& channel) {
  auto* popups = PopupManager::Instance();
  TimerPopup* timer = popups ? popups->GetPopup<TimerPopup>() : nullptr;
  if (!timer) {
    Logger::Instance().LogError("No timer popup for the channel switch countdown");
    return nullptr;
  }
  // Held by both the callback below and the returned pointer, so a mark set through _countdown is
  // seen by the popup, and neither side depends on the other's lifetime.
  auto cancel = std::make_shared<PlayerDisconnectController::Countdown>();
  auto data = std::make_shared<TimerPopupData>();
  data->Title = "Switch Channel";
  // A channel named North with id 2 shows as 'North-2'; a missing name leaves only '-2'.
  data->Text =
      DotNetFormat("Please wait while you're switched to the channel '<color=white>{0}-{1}</color>'.",
                   channel.ChannelName.value_or(""), channel.ChannelId);
  data->From = PlayerDisconnectController::kSwitchCountdownSeconds;
  data->To = 0;
  // Reaching zero triggers nothing on this side.
  data->OnTimerComplete = [] {};
  data->OnCancelPressed = [cancel] {
    if (cancel->ClosedByAnswer) return;
    INetworkManager::Send(std::make_shared<ClientCancelDisconnectPacket>());
  };
  timer->Initialize(data)->Show();
  return cancel;
}

}  // namespace

void PlayerDisconnectController::Activate() {
  varnhold::NetworkEntity* entity = NetworkEntity();
  _packetInstanceObserver = entity ? entity->PacketInstanceObserver() : nullptr;
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerDisconnectWaitPacket>(
      PacketAction(this, &PlayerDisconnectController::OnDisconnectWaitPacket));
}

void PlayerDisconnectController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerDisconnectWaitPacket>(
      PacketAction(this, &PlayerDisconnectController::OnDisconnectWaitPacket));
  _packetInstanceObserver.reset();
}

void PlayerDisconnectController::OnDisconnectWaitPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto answer = PacketAs<ServerDisconnectWaitPacket>(packet);
  if (!answer) return;
  auto* network = NetworkManager::Instance();
  if (answer->Allowed) {
    // Allowed without a channel ends a running countdown quietly; with none showing, the answer
    // has nothing to act on and is reported as an unknown error.
    if (!answer->NewChannel) {
      if (CountdownShowing()) {
        CloseCountdown(_countdown);
      } else {
        ShowInfo(InfoText(InfoTypes::UnknownError));
      }
      return;
    }
    // A repeated answer while the countdown runs changes nothing.
    if (CountdownShowing()) return;
    // Stored for silent answers too, which skip only the popup.
    if (network) network->SetReconnectChannel(answer->NewChannel);
    if (!answer->Silent) _countdown = ShowCountdown(*answer->NewChannel);
    return;
  }
  CloseCountdown(_countdown);
  if (network) network->SetReconnectChannel(nullptr);
  // Zero or less means there is no waiting time to report, so the switch counts as interrupted; a
  // value such as 90 is formatted and shown as the time left.
  if (answer->RemainingTimeToSwitch <= 0) {
    ShowInfo(InfoText(InfoTypes::ActionInterrupted));
    return;
  }
  const std::string wait =
      PlayerTask::ToNiceTimeTextLong(TimeSpan::FromSeconds(answer->RemainingTimeToSwitch));
  // The span is a one-element view of the local string, so wait has to outlive this call.
  ShowInfo(InfoText(InfoTypes::ChangeChannelRemainingTime, std::span<const std::string>(&wait, 1)));
}

}  // namespace varnhold
