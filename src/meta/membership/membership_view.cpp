/*
 * Puts the shop's membership panel into one of three states: active with the time left, hidden, or
 * not active. UpdateView gathers the config switch and the local player's controller and hands
 * both to UpdateMembershipStatusView. That method tests the dated membership first, so its time
 * stays visible even while the shop sells subscriptions.
 */
#include "meta/membership/membership_view.h"

#include "core/services/inetwork_manager.h"
#include "core/settings/remote_config_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "meta/membership/player_membership_controller.h"
#include "shared/inventory/player_task.h"

namespace varnhold {

void MembershipView::UpdateView() {
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  // A missing config counts as subscriptions switched off.
  const bool subscriptions = config && config->GetValue<bool>(RemoteConfigKey::ShopSubscriptions);
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  auto* membership = local ? local->GetController<PlayerMembershipController>() : nullptr;
  if (!membership) return;
  UpdateMembershipStatusView(subscriptions, *membership);
}

void MembershipView::UpdateMembershipStatusView(bool subscriptionsEnabled,
                                                const PlayerMembershipController& controller) {
  const auto show = [this](bool visible) {
    if (_membershipStatusPanel) _membershipStatusPanel->SetActive(visible);
  };
  const auto set = [](const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->SetText(text);
  };
  // The getter returns a temporary pointer, but the controller holds the same record, which keeps
  // this reference valid.
  const auto& data = *controller.PlayerMembershipData();
  // True only when MembershipUntilDate is set, which the dereference below relies on.
  if (controller.HasOldMembership()) {
    show(true);
    set(MembershipStatus, ActiveText);
    set(MembershipDaysRemaining,
        PlayerTask::ToNiceTimeTextDays(*data.MembershipUntilDate - INetworkManager::ServerUtcNowOrDevice()));
    return;
  }
  if (subscriptionsEnabled || data.MembershipType == MembershipType::SubscriptionSilver ||
      data.MembershipType == MembershipType::SubscriptionGold) {
    show(false);
    return;
  }
  show(true);
  set(MembershipStatus, NotActiveText);
  set(MembershipDaysRemaining, "0");
}

}  // namespace varnhold
