/*
 * Fills and shows the popup that describes an enemy from its definition. EnemyInfoPopup fetches
 * the view from the popup manager, calls Initialize with the enemy and shows the window that comes
 * back, if there is one. Initialize sets the name, stars and rows, then FillLoot resolves the loot
 * pack and connects the grid's selection event, which Close disconnects. The same view can be
 * filled again for another enemy, so each step also has to undo what the last one left on show.
 */
#include "hud/npcs/enemy_info_view.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "hud/nameplates/nameplate_parts.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"

namespace varnhold {

void NameValueLabelList::Set(const std::vector<NameValue>& rows) {
  _rows = rows;
  std::string text;
  for (const NameValue& row : rows) {
    // The break goes in before a row once there is text, so the label neither starts nor ends with
    // an empty line.
    if (!text.empty()) text += '\n';
    text += row.Value.empty() ? row.Name : row.Name + ": " + row.Value;
  }
  if (Text) Text->SetText(text);
}

std::vector<NameValue> EnemyInfoView::Rows(const varnhold::EnemyNpc& enemy) {
  const EnemyNpcData& data = enemy.EnemyNpcData;
  std::vector<NameValue> rows;
  rows.push_back({"Combat Level", std::to_string(data.CombatLevel)});
  // The value is left empty because the stars show the number; the label list then prints "Tier"
  // alone.
  if (data.Tier >= 1) rows.push_back({"Tier", ""});
  const bool twoElements = data.ExtraElementType != ElementType::None;
  std::string elements = EnumName(data.ElementType);
  if (twoElements) elements += ", " + EnumName(data.ExtraElementType);
  // One element gives "Element Type"; a second one switches the name to the plural and joins both
  // values with a comma.
  rows.push_back({twoElements ? "Element Types" : "Element Type", elements});
  rows.push_back({"Weapon Class", Attributes::GetDescription(data.NpcWeaponClass)});
  return rows;
}

engine::Delegate<void(const IInventorySlot*)> EnemyInfoView::SelectedHandler() {
  // FillLoot adds this delegate and Close removes it. Building it in one place keeps both on the
  // same object and method.
  return engine::Delegate<void(const IInventorySlot*)>(this, &EnemyInfoView::OnItemSelected);
}

PopupWindow* EnemyInfoView::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<EnemyInfoViewPopupDate>(data);
  if (!d || !d->EnemyNpc) {
    Logger::Instance().LogError("Enemy information without an enemy definition is not shown");
    // Null tells ShowEnemyInfo not to show the window, and no widget has been touched yet.
    return nullptr;
  }
  const varnhold::EnemyNpc& enemy = *d->EnemyNpc;
  const std::int32_t tier = enemy.EnemyNpcData.Tier;
  if (EnemyName) EnemyName->SetText(enemy.NpcData().Name);
  if (TierView) {
    // Set both ways, since the stars may still be on from the enemy shown before.
    TierView->object().SetActive(tier >= 1);
    if (tier >= 1) TierView->SetTier(tier);
  }
  if (InfoListView) {
    InfoListView->Set(Rows(enemy));
    InfoListView->object().SetActive(true);
  }
  FillLoot(enemy);
  IPlayerManager* players = IPlayerManager::Instance();
  // The event goes out even without a player manager, with a null entity.
  EntityEventSystem::SendEvent(EventType::EnemyInspected, players ? players->LocalPlayerEntity() : nullptr);
  return this;
}

void EnemyInfoView::FillLoot(const varnhold::EnemyNpc& enemy) {
  if (!InventorySlotsView) return;
  const EnemyNpcData& data = enemy.EnemyNpcData;
  if (!data.HasLootPack) {
    InventorySlotsView->object().SetActive(false);
    return;
  }
  const std::int32_t packId = data.LootPackItem ? data.LootPackItem->GetItemId() : 0;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  // The cast gives null both for an unknown id and for an item that is not a pack, so one check
  // below covers the two cases.
  auto pack = std::dynamic_pointer_cast<PackItem>(items ? items->GetItem(packId) : nullptr);
  if (!pack) {
    // Another enemy's loot must not stay on show.
    Logger::Instance().LogError("Enemy " + enemy.NpcData().Name + " names loot pack " +
                                std::to_string(packId) + ", which is no pack; its loot is not shown");
    InventorySlotsView->Clear();
    InventorySlotsView->object().SetActive(false);
    return;
  }
  InventorySlotsView->UpdateLoot(*pack);
  InventorySlotsView->object().SetActive(true);
  // Initialize can run again without a Close in between. Clearing first keeps one tap from running
  // the handler twice, but it also drops listeners added by others.
  InventorySlotsView->OnItemSelected.RemoveAllListeners();
  InventorySlotsView->OnItemSelected += SelectedHandler();
  InventorySlotsView->ClearSelection();
  KeepItemStatsOpenOverThis();
}

PopupWindow* EnemyInfoView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void EnemyInfoView::OnItemSelected(const IInventorySlot* slot) { ShowItemStatsBeside(slot); }

void EnemyInfoView::Close() {
  if (InventorySlotsView) InventorySlotsView->OnItemSelected -= SelectedHandler();
  ItemStatsPopupWindow::Close();
}

void EnemyInfoPopup::Awake() {
  engine().singletons().Set(typeid(IEnemyInfoPopup), engine::Ref<engine::Component>(this));
}

void EnemyInfoPopup::OnDestroy() {
  // Another popup may have taken the slot since Awake, so it is emptied only while it still holds
  // this one.
  if (engine().singletons().Get(typeid(IEnemyInfoPopup)).get() == this)
    engine().singletons().Set(typeid(IEnemyInfoPopup), {});
}

void EnemyInfoPopup::ShowEnemyInfo(const EnemyNpc& enemy) {
  PopupManager* popups = PopupManager::Instance();
  auto* view = popups ? popups->GetPopup<EnemyInfoView>() : nullptr;
  if (!view) {
    Logger::Instance().LogError("No enemy information popup to show");
    return;
  }
  // The data keeps a pointer to the enemy, not a copy, so the definition must outlive the popup.
  if (PopupWindow* window = view->Initialize(std::make_shared<EnemyInfoViewPopupDate>(&enemy)))
    window->Show();
}

}  // namespace varnhold
