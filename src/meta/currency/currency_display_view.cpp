#include "meta/currency/currency_display_view.h"

#include "core/definitions/item.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/stats_inputs.h"
#include "meta/shop/shop_screen_data.h"
#include "shared/text/dotnet_format.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

namespace {

// A slot id no stack carries, so the bag answers with the summed stack of the item.
constexpr std::int16_t kAnySlot = -1;


}  // namespace

std::string CurrencyDisplayView::ToItemCountText(std::int64_t count) {
  if (count < 1'005'000) return DotNetFormat("{0:n0}", count);
  return DotNetFormat("{0:n2} M", static_cast<double>(count) / 1'000'000.0);
}

void CurrencyDisplayView::OnEnable() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (local && local->EventInstanceObserver()) {
    local->EventInstanceObserver()->Subscribe(
        EventType::BagInventoryModified,
        EventAction<IEventData>(this, &CurrencyDisplayView::OnBagInventoryModified));
    _subscribed = local->EventInstanceObserver();
  }
  UpdateCurrencyDisplay();
}

void CurrencyDisplayView::OnDisable() {
  // At shutdown or after the player left the observer is gone, and nothing is to be undone.
  if (auto observer = _subscribed.lock()) {
    observer->Unsubscribe(EventType::BagInventoryModified,
                          EventAction<IEventData>(this, &CurrencyDisplayView::OnBagInventoryModified));
  }
  _subscribed.reset();
}

void CurrencyDisplayView::OnBagInventoryModified(const std::shared_ptr<IEventData>&) {
  UpdateCurrencyDisplay();
}

void CurrencyDisplayView::UpdateCurrencyDisplay() {
  // The owning screens always assign a currency; without one there is nothing to count.
  if (!CurrencyItem) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* bag = local ? local->FindController<IBagItemLookup>() : nullptr;
  const auto stack = bag ? bag->GetItem(CurrencyItem->ServerId(), kAnySlot, true) : nullptr;
  if (_currencyDisplay) {
    _currencyDisplay->Set(CurrencyItem->Icon(), stack ? ToItemCountText(stack->GetItemCount()) : "0");
  }
  if (_plusButton) _plusButton->SetActive(CurrencyItem->HasAddUI);
}

void CurrencyDisplayView::OnPlusButtonPressed() {
  if (!CurrencyItem || CurrencyItem->ItemData().Name.find("Mount") == std::string::npos) return;
  if (MenuManager* menus = MenuManager::Instance()) {
    menus->ShowScreen(ScreenKeys::ShopWindow, std::make_shared<ShopScreenData>(ShopCategories::Mounts));
  }
}

}  // namespace varnhold
