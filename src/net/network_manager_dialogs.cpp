// The dialogs of sign-in and connection, with their fixed texts and buttons.
#include "net/network_manager.h"
#include "net/network_ui.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

constexpr const char* kMaintenanceMessage = "We're currently performing maintenance, please come back later";
constexpr const char* kFailedToContactMessage =
    "Error establishing communication with the server, please check your network settings";
constexpr const char* kInvalidVersionMessage = "Please update the game to the latest version";

constexpr const char* kDisconnectedTitle = "Disconnected";
// The {0} is filled with the numeric disconnect reason, so a player's report can be matched to a
// cause.
constexpr const char* kDisconnectedMessage =
    "Disconnected from the server. Please check your network settings. [{0}]";
constexpr const char* kFailedToConnectTitle = "Failed To Connect";
constexpr const char* kFailedToConnectMessage =
    "Error establishing communication with the server. Please check your network settings. [{0}]";
constexpr const char* kMultipleLoginMessage =
    "Disconnected from the server due to attempting to login from another location";
constexpr const char* kMaxUsersTitle = "Max Users Online";
constexpr const char* kMaxUsersMessage =
    "The server is currently at the maximum number of users online, please try again later";
constexpr const char* kPleaseWaitTitle = "Please wait";
constexpr const char* kPleaseWaitMessage = "Please wait 10 seconds before reconnecting";
constexpr const char* kBannedTitle = "Access Blocked";
constexpr const char* kErrorOccurredTitle = "Error occurred";
// Ends with a space because ShowAccountErrorDialog appends SupportContact directly.
constexpr const char* kErrorOccurredMessage =
    "Something is wrong with your account - please report the issue to ";

// Common path for the dialogs with two visible buttons. Without a dialog service the title is
// logged and the call returns, so callers need no check of their own.
void ShowNetworkDialog(const std::string& title, const std::string& message, NetworkDialogButton first,
                       NetworkDialogButton second) {
  auto* dialogs = INetworkDialogs::Instance();
  if (!dialogs) {
    Logger::Instance().LogError("No dialog service to show \"" + title + "\"");
    return;
  }
  dialogs->ShowDialog(title, message, std::move(first), std::move(second), false);
}

// The host is looked up when the button is pressed, not when it is built. Nothing of the manager
// is captured, so the action needs no alive check.
NetworkDialogButton QuitButton() {
  return {"Quit", [] {
            if (auto* host = INetworkSceneHost::Instance()) host->QuitApplication();
          }};
}

void ShowDialogWithoutFirstButton(const std::string& title, const std::string& message,
                                  NetworkDialogButton second) {
  auto* dialogs = INetworkDialogs::Instance();
  if (!dialogs) {
    Logger::Instance().LogError("No dialog service to show \"" + title + "\"");
    return;
  }
  // The dialog's first button is hidden when it has no text.
  dialogs->ShowDialog(title, message, NetworkDialogButton{}, std::move(second), false);
}

}  // namespace

// Builds a button that outlives this call, so it carries a weak alive token next to the raw this
// pointer. A press after the manager is destroyed does nothing. With waitFirst the press goes to
// WaitReconnect, which can reuse the open session; otherwise it goes to Reconnect.
NetworkDialogButton NetworkManager::ReconnectButton(std::string label, bool waitFirst) {
  std::weak_ptr<bool> alive = _alive;
  return {std::move(label), [this, alive, waitFirst] {
            if (!Alive(alive)) return;
            if (waitFirst) {
              WaitReconnect();
            } else {
              Reconnect();
            }
          }};
}

void NetworkManager::ShowMaintenanceDialog() {
  ShowNetworkDialog(MaintenanceTitle, kMaintenanceMessage,
                    {"Retry",
                     [] {
                       // Retry reloads the game instead of calling Reconnect, so the start-up runs
                       // again from the beginning rather than going on with this sign-in's state.
                       if (auto* host = INetworkSceneHost::Instance()) host->ReloadGame();
                     }},
                    QuitButton());
}

// Used when sign-in or channel preparation left no usable client. Retry goes through Reconnect,
// which fetches the server information again unless a channel is waiting.
void NetworkManager::ShowFailedToContactDialog() {
  ShowNetworkDialog(FailedToContactTitle, kFailedToContactMessage, ReconnectButton("Retry"), QuitButton());
}

// The download button opens the store page and then raises the invalid-version event again, which
// shows this same dialog once more. The player therefore keeps facing it until quitting, and
// cannot carry on with the outdated client.
void NetworkManager::ShowInvalidVersionDialog() {
  std::weak_ptr<bool> alive = _alive;
  ShowNetworkDialog(InvalidVersionTitle, kInvalidVersionMessage,
                    {"Download",
                     [this, alive] {
                       // Checked before any member is used, since the press may come after the
                       // manager has gone.
                       if (!Alive(alive)) return;
                       if (auto* host = INetworkSceneHost::Instance()) host->OpenUrl(StorePageUrl);
                       OnInvalidVersionEvent(nullptr);
                     }},
                    QuitButton());
}

void NetworkManager::ShowDisconnectedDialog(std::int32_t reason) {
  ShowNetworkDialog(kDisconnectedTitle, DotNetFormat(kDisconnectedMessage, reason),
                    ReconnectButton("Reconnect"), QuitButton());
}

void NetworkManager::ShowFailedToConnectDialog(std::int32_t reason) {
  ShowNetworkDialog(kFailedToConnectTitle, DotNetFormat(kFailedToConnectMessage, reason),
                    ReconnectButton("Retry"), QuitButton());
}

// Shares the "Disconnected" title with the ordinary disconnect but gives the cause in words, so no
// reason number is needed.
void NetworkManager::ShowMultipleLoginDialog() {
  ShowNetworkDialog(kDisconnectedTitle, kMultipleLoginMessage, ReconnectButton("Reconnect"), QuitButton());
}

void NetworkManager::ShowMaxUsersDialog() {
  ShowNetworkDialog(kMaxUsersTitle, kMaxUsersMessage, ReconnectButton("Retry"), QuitButton());
}

void NetworkManager::ShowPleaseWaitDialog() {
  // The second argument selects WaitReconnect, because the session that reported the clean-up is
  // still there to log in on again.
  ShowNetworkDialog(kPleaseWaitTitle, kPleaseWaitMessage, ReconnectButton("Reconnect", true), QuitButton());
}

// Takes the end in UTC and converts it for display. A ban ending at 12:00 UTC reads 14:00 on a
// machine at UTC+2. The reason line is left out when the server gave none.
void NetworkManager::ShowBannedDialog(DateTime banEndUtc, const std::string& reason) {
  const std::string end = banEndUtc.ToLocalTime().ToString("g");
  const std::string message = reason.empty()
                                  ? "You're banned from playing until: " + end
                                  : "Reason: " + reason + "\nYou're banned from playing until: " + end;
  // Keeps the quit action and changes the label, so "Close" here quits the application. No
  // reconnect is offered.
  NetworkDialogButton close = QuitButton();
  close.ButtonText = "Close";
  ShowDialogWithoutFirstButton(kBannedTitle, message, std::move(close));
}

void NetworkManager::ShowAccountErrorDialog() {
  NetworkDialogButton close = QuitButton();
  close.ButtonText = "Close";
  ShowDialogWithoutFirstButton(kErrorOccurredTitle, kErrorOccurredMessage + SupportContact, std::move(close));
}

}  // namespace varnhold
