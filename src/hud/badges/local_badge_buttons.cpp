/*
 * Keeps the HUD's shortcut buttons in step with the local player. Each view names the events it
 * follows, and those events lead to Refresh, which reads the controllers or services again and
 * passes a yes or no to SetBadge; the event's own data is not used. A missing controller counts as
 * no. The quest log and shop buttons stay hidden until the tutorial is complete, and the quest log
 * button also waits in a routine for scene loading to end.
 */
#include "hud/badges/local_badge_buttons.h"

#include "core/scenes/scene_manager.h"
#include "core/settings/player_pref_helpers.h"
#include "entities/characters/player_entity.h"
#include "hud/badges/badge.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"

namespace varnhold {

namespace {

// Without a quest controller the answer is false, so buttons that depend on it stay hidden until
// the player's quests can be read.
bool TutorialComplete(INetworkEntity* player) {
  auto* quests = HudServices::ControllerOf<IPlayerQuestController>(player);
  return quests && quests->IsTutorialComplete();
}

}  // namespace

// ---- bag --------------------------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> LocalBagButtonView::LocalPlayerSubscriptions() {
  return {{EventType::MarketplaceItemsModified, EventAction<IEventData>(this, &LocalBagButtonView::OnEvent)}};
}

void LocalBagButtonView::Refresh() {
  auto* marketplace = HudServices::ControllerOf<IPlayerMarketplaceController>(LocalPlayer());
  SetBadge(MarketplaceNotification, marketplace && marketplace->HasMarketplaceUpdate());
}

// ---- guild ------------------------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> LocalGuildButtonView::LocalPlayerSubscriptions() {
  return {{EventType::GuildRequestsAndInvitesUpdate,
           EventAction<IEventData>(this, &LocalGuildButtonView::OnEvent)},
          {EventType::GuildMemberUpdate, EventAction<IEventData>(this, &LocalGuildButtonView::OnEvent)}};
}

void LocalGuildButtonView::Refresh() {
  auto* guild = HudServices::ControllerOf<IPlayerGuildController>(LocalPlayer());
  SetBadge(NewInvitesOrRequests, guild && (guild->HasInvites() || guild->HasRequestsToManage()));
}

// ---- active quest -----------------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> LocalQuestButtonView::LocalPlayerSubscriptions() {
  return {{EventType::QuestsModified, EventAction<IEventData>(this, &LocalQuestButtonView::OnEvent)}};
}

void LocalQuestButtonView::Refresh() {
  auto* quests = HudServices::ControllerOf<IPlayerQuestController>(LocalPlayer());
  SetBadge(NotificationIcon, quests && quests->HasUnreadNotification());
}

// ---- quest log --------------------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> LocalQuestsButtonView::LocalPlayerSubscriptions() {
  return {{EventType::QuestsModified, EventAction<IEventData>(this, &LocalQuestsButtonView::OnEvent)}};
}

// The tutorial state is read now, not when loading ends; the routine carries that value through
// the wait.
void LocalQuestsButtonView::Refresh() { StartRoutine(ApplyWhenLoaded(TutorialComplete(LocalPlayer()))); }

engine::Routine LocalQuestsButtonView::ApplyWhenLoaded(bool show) {
  // The scene manager is looked up again on each pass, so the wait also ends if it disappears.
  // When nothing is loading, the loop breaks before its first yield.
  while (SceneManager* scenes = SceneManager::Instance()) {
    if (!scenes->IsLoading()) break;
    co_yield engine::NextFrame{};
  }
  SetBadge(Button, show);
}

// ---- shop -------------------------------------------------------------------------------------------

std::string LocalShopButtonView::GetShopItemSeenPrefName(const Guid& playerGuid,
                                                         const std::string& packName) {
  // A player id P and a pack named Starter give P_ShopItemSeen_Starter, so each character has its
  // own flag. Changing the infix would make packs already seen count as unseen, since their stored
  // flags would no longer be found.
  return playerGuid.ToString() + ShopItemSeenInfix + packName;
}

std::vector<LocalPlayerWidget::Subscription> LocalShopButtonView::LocalPlayerSubscriptions() {
  // The seen flags are plain stored preferences that nothing here watches, so a change to one
  // shows only at the next Refresh.
  const EventAction<IEventData> h(this, &LocalShopButtonView::OnEvent);
  return {{EventType::QuestsModified, h},       {EventType::QuestCompleted, h},
          {EventType::UpdateDailyMountHorn, h}, {EventType::UpdateShopItemsSeen, h},
          {EventType::CombatLevelUp, h},        {EventType::GeneralSkillLevelUp, h}};
}

bool LocalShopButtonView::AnyUnseenShopItem(INetworkEntity& player) const {
  auto* shop = HudServices::Service<IShopView>();
  // The player id in the flag's name is read from PlayerEntity, so any other kind of entity yields
  // false.
  const PlayerEntity* entity = EntityPlayerOf(&player);
  if (!shop || !entity) return false;
  const Guid playerGuid = entity->PlayerGuid;
  for (const ShopPackItemInfo& item : shop->GetShopPackItems()) {
    // Packs that do not ask for a notification are passed over without reading a preference, and
    // the first unseen one settles the answer.
    if (item.NotifyWhenAvailable &&
        !PlayerPrefHelpers::GetBoolPref(GetShopItemSeenPrefName(playerGuid, item.Name))) {
      return true;
    }
  }
  return false;
}

void LocalShopButtonView::Refresh() {
  INetworkEntity* player = LocalPlayer();
  const bool tutorialComplete = TutorialComplete(player);
  SetBadge(Button, tutorialComplete);
  bool notify = false;
  if (tutorialComplete) {
    auto* rewards = HudServices::Service<IRewardManager>();
    // The daily reward is asked first, which spares the walk over the packs when it already lights
    // the icon. Dereferencing the player relies on TutorialComplete being false when there is
    // none.
    notify = (rewards && rewards->CanCollectDailyMountHorn()) || AnyUnseenShopItem(*player);
  }
  // Reached on every path, so an icon lit earlier goes dark when its reason is gone.
  SetBadge(NotificationIcon, notify);
}

}  // namespace varnhold
