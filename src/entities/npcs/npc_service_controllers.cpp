/*
 * Runs the client side of the service NPCs, from the player's action to the screen and the trades
 * made in it. An open operation hands the NPC's id and a static function to an interaction task;
 * that function sends the open request, or for the enhancer shows the screen directly. The
 * server's answer comes in through the NPC's packet observer, fills the stock, bank or listings
 * where there is content, and then shows the screen. Trades and bank moves ask for an amount first
 * and send a copy of the stack with that count. Handlers subscribed in OnNetworkEntitySet have to
 * be removed again in UnSubscribe.
 */
#include "entities/npcs/npc_service_controllers.h"

#include <utility>

#include "core/audio/sound_manager.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "core/services/confirm_dialog.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/character_services.h"
#include "entities/characters/npc_entity.h"
#include "entities/network/network_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/npcs/npc_services.h"
#include "shared/characters/reach_rules.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// The reach of every service: the NPC's own interaction distance plus the default one.
std::int32_t ServiceDistance(const NpcController& npc) {
  // An NPC without a definition counts as interaction distance 0, which leaves the default reach
  // alone.
  const Npc* definition = npc.NpcDefinition();
  return ReachRules::ServiceReach(definition ? definition->NpcData().InteractDistance : 0);
}

// The named operation of a controller, for the action entries.
template <class C>
std::function<void()> Operation(C& controller, std::string_view name, std::string_view wanted,
                                void (C::*operation)()) {
  // Null tells the caller that the controller has no operation of that name. The comparison is
  // exact, so letter case counts.
  if (name != wanted) return nullptr;
  // The returned function may be kept and run later, so it holds a Ref and tests it at the call
  // instead of relying on a raw pointer to the controller.
  engine::Ref<C> self(&controller);
  return [self, operation] {
    if (self) (self.get()->*operation)();
  };
}

// Starts a request of type P with the NPC's id filled in; P needs an NpcGuid field. Trades and
// moves use it as well as the opens, and add their own fields afterwards.
template <class P>
std::shared_ptr<P> OpenRequest(const Guid& npcGuid) {
  auto request = std::make_shared<P>();
  request->NpcGuid = npcGuid;
  return request;
}

// Null both without a local player and when that player is not a NetworkEntity.
NetworkEntity* LocalPlayer() { return dynamic_cast<NetworkEntity*>(IPlayerManager::LocalPlayer()); }

// Takes over the caller's share of the data. Without a menu manager the screen is skipped and its
// key logged.
void ShowScreen(const char* key, std::shared_ptr<IScreenData> data) {
  if (MenuManager* menus = MenuManager::Instance()) {
    menus->ShowScreen(key, std::move(data));
  } else {
    Logger::Instance().LogError(std::string("No menu manager to open ") + key);
  }
}

}  // namespace

// ---- merchant -------------------------------------------------------------------------------------------

void NpcMerchantController::OnNetworkEntitySet() {
  NpcController::OnNetworkEntitySet();
  if (ItemDefinitionManager* items = ItemDefinitionManager::Instance()) {
    // Each binding gets a new stock object. A screen opened earlier keeps the old one alive
    // through its own shared pointer, but later answers fill the new one.
    _data = std::make_shared<InventoryData<InventorySlot>>(*items, Logger::Instance(), true, StockSlots,
                                                           false, true);
  } else {
    _data.reset();
  }
  // The stock is set up before this test, so it exists even when there is nothing to subscribe to.
  if (!PacketInstanceObserver() || !Entity()) return;
  PacketInstanceObserver()->Subscribe<ServerNpcMerchantItemsPacket>(
      PacketAction(this, &NpcMerchantController::OnReceiveNpcMerchantItemsPacket));
  PacketInstanceObserver()->Subscribe<ServerNpcMerchantSaleSuccessfulToPacket>(
      PacketAction(this, &NpcMerchantController::OnReceiveNpcMerchantSaleSuccessfulToPacket));
  PacketInstanceObserver()->Subscribe<ServerNpcMerchantBuySuccessfulToPacket>(
      PacketAction(this, &NpcMerchantController::OnReceiveNpcMerchantBuySuccessfulToPacket));
}

void NpcMerchantController::UnSubscribe() {
  NpcController::UnSubscribe();
  // Unlike subscribing, removal does not ask for an entity: handlers have to go even if the entity
  // is already unset.
  if (!PacketInstanceObserver()) return;
  // Each PacketAction is built anew from the same object and method as in OnNetworkEntitySet. The
  // two lists must stay in step: a handler added there needs its counterpart here.
  PacketInstanceObserver()->Unsubscribe<ServerNpcMerchantItemsPacket>(
      PacketAction(this, &NpcMerchantController::OnReceiveNpcMerchantItemsPacket));
  PacketInstanceObserver()->Unsubscribe<ServerNpcMerchantSaleSuccessfulToPacket>(
      PacketAction(this, &NpcMerchantController::OnReceiveNpcMerchantSaleSuccessfulToPacket));
  PacketInstanceObserver()->Unsubscribe<ServerNpcMerchantBuySuccessfulToPacket>(
      PacketAction(this, &NpcMerchantController::OnReceiveNpcMerchantBuySuccessfulToPacket));
}

void NpcMerchantController::OpenShop() {
  if (!Entity()) return;
  // The task gets an id and a static function, not this object, so sending the request needs
  // nothing from the controller once the player has arrived.
  RunInteractionTask(ServerGuid(), ServiceDistance(*this), &NpcMerchantController::SendOpenShop);
}

void NpcMerchantController::SendOpenShop(const Guid& npcGuid) {
  SendToServer(OpenRequest<ClientOpenNpcMerchantPacket>(npcGuid));
}

std::function<void()> NpcMerchantController::WorldObjectOperation(std::string_view name) {
  return Operation(*this, name, "OpenShop", &NpcMerchantController::OpenShop);
}

void NpcMerchantController::OnReceiveNpcMerchantItemsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerNpcMerchantItemsPacket>(packet);
  if (!message) return;
  // _data is null when the item definitions were absent at binding, and this message is then
  // dropped. Definitions that turn up later help only from the next binding on.
  if (!_data) {
    Logger::Instance().LogError("Merchant stock without item definitions; the shop stays closed");
    return;
  }
  // The stock is filled before the screen is shown. Within one binding a repeated answer goes into
  // the same object, so a screen already open holds the new stock too.
  _data->SetInventoryItems(message->InventorySlots);
  auto screen = std::make_shared<NpcMerchantScreenData>();
  screen->ShopItems = _data;
  screen->Controller = engine::Ref<NpcMerchantController>(this);
  ShowScreen(ScreenKeys::NpcMerchantInventory, screen);
}

namespace {

// The argument completes the log sentence: "buy" gives "No amount dialog to buy with". Callers
// stop on null and need not log it again.
INpcTradeDialogs* TradeDialogs(const char* what) {
  INpcTradeDialogs* dialogs = INpcTradeDialogs::Instance();
  if (!dialogs) Logger::Instance().LogError(std::string("No amount dialog to ") + what + " with");
  return dialogs;
}

// A copy of the slot for the amount chosen: the server knows the stack by its other fields.
std::shared_ptr<InventorySlot> WithCount(const InventorySlot& slot, std::int32_t amount) {
  // Cloning leaves the source's count alone. With a stack of 20 and a chosen amount of 5, the
  // request carries a slot with count 5 while the source still says 20.
  auto copy = slot.CloneSlot();
  copy->ItemCount = amount;
  return copy;
}

// Starts the wait for the server's answer. For merchant trades ShowTradeResult ends it.
void ShowLoading() {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
}

}  // namespace

void NpcMerchantController::BuyItem(const InventorySlot& inventorySlot) {
  INpcTradeDialogs* dialogs = TradeDialogs("buy");
  if (!dialogs) return;
  // The callback runs later, when the caller's slot reference or this controller may be gone. It
  // therefore captures the id and a clone, and a purchase needs nothing else from the merchant.
  const Guid npcGuid = ServerGuid();
  auto stock = inventorySlot.CloneSlot();
  dialogs->ShowAmountDialog(AmountPopupType::Buy, stock, [npcGuid, stock](std::int32_t amount) {
    // The wait begins before the request goes out, so the answer that ends it cannot come first.
    ShowLoading();
    auto request = OpenRequest<ClientBuyNpcMerchantItemPacket>(npcGuid);
    request->InventorySlot.Set(WithCount(*stock, amount));
    SendToServer(request);
  });
}

// Sells in up to three steps: the amount, a confirmation that depends on rarity, and
// SellItemPerform. Items up to Common are sold at once, those above Common up to Rare need a click
// on a dialog, and those above Rare need a typed word. The item definition is required from the
// start because it supplies the rarity and the name.
void NpcMerchantController::SellItem(const InventorySlot& inventorySlot) {
  INpcTradeDialogs* dialogs = TradeDialogs("sell");
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<Item> item = items ? items->GetItem(inventorySlot.ItemId) : nullptr;
  if (!dialogs || !item) {
    // A missing dialog was already logged by TradeDialogs, so only the missing item is reported
    // here.
    if (!item) Logger::Instance().LogError("No item " + std::to_string(inventorySlot.ItemId) + " to sell");
    return;
  }
  engine::Ref<NpcMerchantController> self(this);
  auto bagSlot = inventorySlot.CloneSlot();
  dialogs->ShowAmountDialog(AmountPopupType::Sell, bagSlot, [self, bagSlot, item](std::int32_t amount) {
    // The dialogs are looked up again instead of capturing the pointer from above, which may no
    // longer be valid when the amount is chosen.
    INpcTradeDialogs* texts = INpcTradeDialogs::Instance();
    if (!self || !texts) return;
    // The confirmation adds a second delay, so the merchant is tested once more when the sale is
    // really performed. The captures are by value because the function outlives this callback when
    // a dialog keeps it.
    auto perform = [self, bagSlot, amount] {
      if (self) self->SellItemPerform(*bagSlot, amount);
    };
    const ItemRarity rarity = item->ItemData().Rarity;
    // This test and the one against Rare depend on ItemRarity being ordered from low to high. A
    // value inserted into the enum falls into a confirmation step by its position.
    if (rarity <= ItemRarity::Common) {
      perform();
      return;
    }
    const std::string colour = texts->RarityColorHtml(rarity);
    const std::string& name = item->ItemData().Name;
    const std::string count = std::to_string(amount);
    if (rarity <= ItemRarity::Rare) {
      IConfirmDialogPresenter* confirm = IConfirmDialogPresenter::Instance();
      // Without a presenter the sale is dropped; it must not go through unconfirmed.
      if (!confirm) return;
      ConfirmDialogRequest request;
      request.title = "Rare Item Sale";
      // The parentheses matter: + binds tighter than ?:, so without them the coloured name would
      // be appended only to the text for several items. An amount of 1 reads "the item" and the
      // name, an amount of 3 reads "3 x" and the name.
      request.text = (amount == 1 ? "Are you sure you want to sell the item \n "
                                  : "Are you sure you want to sell \n " + count + " x ") +
                     "<color=#" + colour + ">" + name + "</color> ?";
      request.confirmButton = "Confirm";
      request.cancelButton = "Cancel";
      request.onConfirm = perform;
      request.enableContextClose = true;
      confirm->ShowConfirmDialog(request);
      return;
    }
    // Above Rare the player has to type the word. As with the simpler dialog, a missing popup ends
    // the sale.
    PopupManager* popups = PopupManager::Instance();
    auto* typed = popups ? popups->GetPopup<InputFieldPopupSmallView>() : nullptr;
    if (!typed) {
      Logger::Instance().LogError("No typed-confirmation popup to sell " + name + " with");
      return;
    }
    auto data =
        TypedConfirmation::Data("Rare Item Sale",
                                (amount == 1 ? "Are you sure you want to sell the item \n "
                                             : "Are you sure you want to sell \n x" + count) +
                                    " <color=#" + colour + ">" + name +
                                    "</color> ? \n\nPlease type <color=orange>CONFIRM</color> to continue.",
                                "Confirm", perform);
    // Initialize can return null, in which case no window is shown and nothing is sold.
    if (PopupWindow* window = typed->Initialize(data)) window->Show();
  });
}

// The last step of every sale, whichever confirmation came before. It reads the merchant's id at
// this moment, so the controller must still exist, which the Ref test in SellItem ensures.
void NpcMerchantController::SellItemPerform(const InventorySlot& inventorySlot, std::int32_t amount) {
  ShowLoading();
  auto request = OpenRequest<ClientSellItemToNpcMerchantPacket>(ServerGuid());
  request->InventorySlot.Set(WithCount(inventorySlot, amount));
  SendToServer(request);
}

bool NpcMerchantController::IsValidToDelete(const std::string& input) {
  return TypedConfirmation::Validate(input);
}

// Common ending of a purchase and a sale. The values go to the text in a fixed order, first the
// coloured name, then the count from the server's slot and not the amount the player typed.
void NpcMerchantController::ShowTradeResult(const char* sound, InfoTypes text,
                                            const std::shared_ptr<InventorySlot>& slot) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(sound, nullptr, true);
  PopupManager* popups = PopupManager::Instance();
  INpcTradeDialogs* texts = INpcTradeDialogs::Instance();
  if (popups && texts && slot) {
    const std::vector<std::string> values{texts->NameInColour(*slot), std::to_string(slot->ItemCount)};
    popups->ShowInfoPopup(InfoText(text, values), false);
  }
  // Kept outside the block above so that the wait also ends when the message has no slot or the
  // texts are unavailable.
  if (popups) popups->HideLoading();
}

void NpcMerchantController::OnReceiveNpcMerchantBuySuccessfulToPacket(
    const std::shared_ptr<ServerPacket>& packet) {
  if (auto message = PacketAs<ServerNpcMerchantBuySuccessfulToPacket>(packet))
    ShowTradeResult("ui_buy_item", InfoTypes::ItemPurchased, message->InventorySlot);
}

void NpcMerchantController::OnReceiveNpcMerchantSaleSuccessfulToPacket(
    const std::shared_ptr<ServerPacket>& packet) {
  if (auto message = PacketAs<ServerNpcMerchantSaleSuccessfulToPacket>(packet))
    ShowTradeResult("ui_sell_item", InfoTypes::ItemSold, message->InventorySlot);
}

// ---- bank -----------------------------------------------------------------------------------------------

void NpcBankController::OnNetworkEntitySet() {
  NpcController::OnNetworkEntitySet();
  if (!PacketInstanceObserver() || !Entity()) return;
  // The bank's content is the only message this class subscribes to; withdrawals and deposits
  // register no handler of their own.
  PacketInstanceObserver()->Subscribe<ServerNpcBankItemsPacket>(
      PacketAction(this, &NpcBankController::OnReceiveNpcBankItemsPacket));
}

void NpcBankController::UnSubscribe() {
  NpcController::UnSubscribe();
  if (!PacketInstanceObserver()) return;
  PacketInstanceObserver()->Unsubscribe<ServerNpcBankItemsPacket>(
      PacketAction(this, &NpcBankController::OnReceiveNpcBankItemsPacket));
}

void NpcBankController::OpenBank() {
  if (!Entity()) return;
  RunInteractionTask(ServerGuid(), ServiceDistance(*this), &NpcBankController::SendOpenBank);
}

void NpcBankController::SendOpenBank(const Guid& npcGuid) {
  SendToServer(OpenRequest<ClientOpenNpcBankPacket>(npcGuid));
}

std::function<void()> NpcBankController::WorldObjectOperation(std::string_view name) {
  return Operation(*this, name, "OpenBank", &NpcBankController::OpenBank);
}

namespace {

// The amount, then the bank request named by P with a copy of the stack holding it.
template <class P>
void MoveBankItem(const Guid& npcGuid, AmountPopupType type, const InventorySlot& inventorySlot) {
  // Withdrawing and depositing differ only in P and the dialog type; P needs NpcGuid and
  // InventorySlot fields. The callback holds the id and a clone, never the controller, so it can
  // still send after the NPC has left the view.
  INpcTradeDialogs* dialogs = TradeDialogs("move bank items");
  if (!dialogs) return;
  auto slot = inventorySlot.CloneSlot();
  dialogs->ShowAmountDialog(type, slot, [npcGuid, slot](std::int32_t amount) {
    ShowLoading();
    auto request = OpenRequest<P>(npcGuid);
    request->InventorySlot.Set(WithCount(*slot, amount));
    SendToServer(request);
  });
}

}  // namespace

void NpcBankController::WithdrawItem(const InventorySlot& inventorySlot) {
  MoveBankItem<ClientWithdrawNpcBankItemPacket>(ServerGuid(), AmountPopupType::Withdraw, inventorySlot);
}

void NpcBankController::DepositItem(const InventorySlot& inventorySlot) {
  MoveBankItem<ClientDepositItemToNpcBankPacket>(ServerGuid(), AmountPopupType::Deposit, inventorySlot);
}

void NpcBankController::OnReceiveNpcBankItemsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerNpcBankItemsPacket>(packet);
  if (!message) return;
  NetworkEntity* local = LocalPlayer();
  // The content is kept by a controller on the local player, not by the NPC. A missing player and
  // a player without that controller end in the same error.
  INpcBankInventory* bank = local ? local->FindController<INpcBankInventory>() : nullptr;
  if (!bank) {
    Logger::Instance().LogError("Bank content for a local player without a bank; the bank stays closed");
    return;
  }
  // The bank's capacity follows the player's membership (GetInventoryLimitSize) as the content arrives.
  bank->SetData(message->InventorySlots);
  // Sent after SetData so that listeners reading the bank find the new content.
  EntityEventSystem::SendEvent(EventType::BankInventoryModified, local);
  auto screen = std::make_shared<NpcBankControllerScreenData>();
  // The screen data carries no items, since they were stored on the player above. It holds just
  // the NPC's controller, through which the screen withdraws and deposits.
  screen->Controller = engine::Ref<NpcBankController>(this);
  ShowScreen(ScreenKeys::NpcBankInventory, screen);
}

// ---- gem artisan ----------------------------------------------------------------------------------------

void NpcGemArtisanController::OnNetworkEntitySet() {
  NpcController::OnNetworkEntitySet();
  if (!PacketInstanceObserver() || !Entity()) return;
  // The first message opens the screen, the second reports a finished combination to it while it
  // is open.
  PacketInstanceObserver()->Subscribe<ServerNpcOpenGemArtisanPacket>(
      PacketAction(this, &NpcGemArtisanController::OnReceiveNpcOpenGemArtisanPacket));
  PacketInstanceObserver()->Subscribe<ServerNpcCombineSuccessPacket>(
      PacketAction(this, &NpcGemArtisanController::OnReceiveNpcCombineSuccessPacket));
}

void NpcGemArtisanController::UnSubscribe() {
  NpcController::UnSubscribe();
  if (!PacketInstanceObserver()) return;
  PacketInstanceObserver()->Unsubscribe<ServerNpcOpenGemArtisanPacket>(
      PacketAction(this, &NpcGemArtisanController::OnReceiveNpcOpenGemArtisanPacket));
  PacketInstanceObserver()->Unsubscribe<ServerNpcCombineSuccessPacket>(
      PacketAction(this, &NpcGemArtisanController::OnReceiveNpcCombineSuccessPacket));
}

void NpcGemArtisanController::OpenGemArtisan() {
  if (!Entity()) return;
  RunInteractionTask(ServerGuid(), ServiceDistance(*this), &NpcGemArtisanController::SendOpenGemArtisan);
}

void NpcGemArtisanController::SendOpenGemArtisan(const Guid& npcGuid) {
  SendToServer(OpenRequest<ClientOpenNpcGemArtisanPacket>(npcGuid));
}

std::function<void()> NpcGemArtisanController::WorldObjectOperation(std::string_view name) {
  return Operation(*this, name, "OpenGemArtisan", &NpcGemArtisanController::OpenGemArtisan);
}

void NpcGemArtisanController::SendCombine(const IInventorySlot& recipeSlot, std::int32_t amount) {
  // A fresh slot is sent with the item id and count alone; other fields of the recipe slot are not
  // carried over. The amount replaces the slot's own count: for 3 combinations ItemCount is 3,
  // however many recipes the stack holds.
  auto recipe = std::make_shared<InventorySlot>();
  recipe->ItemId = recipeSlot.GetItemId();
  recipe->ItemCount = amount;
  auto request = OpenRequest<ClientNpcCombineRecipePacket>(ServerGuid());
  request->RecipeItem.Set(recipe);
  SendToServer(request);
}

void NpcGemArtisanController::UnsocketItems(const std::shared_ptr<InventorySlot>& inventorySlot) {
  // No amount is asked and no clone made, because unsocketing concerns the given slot as it is.
  ShowLoading();
  auto request = OpenRequest<ClientNpcUnsocketItemPacket>(ServerGuid());
  request->InventorySlot.Set(inventorySlot);
  SendToServer(request);
  // Plays as soon as the request is sent, without waiting for the server's answer.
  if (SoundManager* sounds = SoundManager::Instance())
    sounds->PlayEventSound("ui_unequip_item", nullptr, true);
}

void NpcGemArtisanController::OnReceiveNpcOpenGemArtisanPacket(const std::shared_ptr<ServerPacket>& packet) {
  // Only the arrival of this message matters, as none of its fields are read. The id for the
  // screen comes from this controller.
  if (!PacketAs<ServerNpcOpenGemArtisanPacket>(packet)) return;
  auto screen = std::make_shared<GemArtisanScreenData>();
  screen->Controller = engine::Ref<NpcGemArtisanController>(this);
  screen->NpcGuid = ServerGuid();
  ShowScreen(ScreenKeys::GemArtisanWindow, screen);
}

void NpcGemArtisanController::OnReceiveNpcCombineSuccessPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerNpcCombineSuccessPacket>(packet);
  MenuManager* menus = MenuManager::Instance();
  // An answer arriving after the window was closed raises no event, and neither does one without a
  // menu manager.
  if (!message || !menus || !menus->IsScreenOpen(ScreenKeys::GemArtisanWindow)) return;
  auto data = std::make_shared<CombineGemEventData>();
  data->InventorySlot = message->CreatedItem;
  EntityEventSystem::SendEvent(EventType::CombineGem, LocalPlayer(), data);
}

// ---- marketplace ----------------------------------------------------------------------------------------

void NpcMarketPlaceController::OnNetworkEntitySet() {
  NpcController::OnNetworkEntitySet();
  if (!PacketInstanceObserver() || !Entity()) return;
  PacketInstanceObserver()->Subscribe<ServerNpcMarketplacePlayerItemsPacket>(
      PacketAction(this, &NpcMarketPlaceController::OnReceiveNpcMarketplacePlayerItemsPacket));
}

void NpcMarketPlaceController::UnSubscribe() {
  NpcController::UnSubscribe();
  if (!PacketInstanceObserver()) return;
  PacketInstanceObserver()->Unsubscribe<ServerNpcMarketplacePlayerItemsPacket>(
      PacketAction(this, &NpcMarketPlaceController::OnReceiveNpcMarketplacePlayerItemsPacket));
}

void NpcMarketPlaceController::OpenMarketplace() {
  if (!Entity()) return;
  RunInteractionTask(ServerGuid(), ServiceDistance(*this), &NpcMarketPlaceController::SendOpenMarketplace);
}

void NpcMarketPlaceController::SendOpenMarketplace(const Guid& npcGuid) {
  SendToServer(OpenRequest<ClientOpenMarketplacePacket>(npcGuid));
}

std::function<void()> NpcMarketPlaceController::WorldObjectOperation(std::string_view name) {
  return Operation(*this, name, "OpenMarketplace", &NpcMarketPlaceController::OpenMarketplace);
}

void NpcMarketPlaceController::OnReceiveNpcMarketplacePlayerItemsPacket(
    const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerNpcMarketplacePlayerItemsPacket>(packet);
  if (!message) return;
  NetworkEntity* local = LocalPlayer();
  // As with the bank, the listings live in a controller on the local player, so without it there
  // is nowhere to store them and the screen stays closed.
  INpcMarketplaceListings* listings = local ? local->FindController<INpcMarketplaceListings>() : nullptr;
  if (!listings) {
    Logger::Instance().LogError("Marketplace listings for a local player without a marketplace");
    return;
  }
  // The screen starts with the player's current listings.
  listings->SetItems(message->MarketplaceItems);
  auto screen = std::make_shared<MarketplaceScreenData>();
  // The listings themselves are not passed along; they were set on the player just before.
  screen->NpcGuid = ServerGuid();
  ShowScreen(ScreenKeys::Marketplace, screen);
}

// ---- enhancer -------------------------------------------------------------------------------------------

void NpcRecipeController::OpenRecipeWindow() {
  if (!Entity()) return;
  // No request is sent here. ShowRecipeView runs as the task's function and opens the screen from
  // the local definition, which is why this controller subscribes to no messages.
  RunInteractionTask(ServerGuid(), ServiceDistance(*this), &NpcRecipeController::ShowRecipeView);
}

std::function<void()> NpcRecipeController::WorldObjectOperation(std::string_view name) {
  return Operation(*this, name, "OpenRecipeWindow", &NpcRecipeController::OpenRecipeWindow);
}

// Being static, it has only the id and looks the NPC up again after the walk. If the NPC or its
// body has gone in the meantime, nothing opens.
void NpcRecipeController::ShowRecipeView(const Guid& serverGuid) {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  auto* npc = directory ? dynamic_cast<varnhold::NpcEntity*>(directory->GetNpc(serverGuid)) : nullptr;
  engine::SceneObject* body = npc ? npc->Body() : nullptr;
  if (!body || !npc->CharacterActionsController) return;
  // The controller is taken from the body found by id, so the screen is bound to the NPC as it
  // exists now.
  auto* controller = body->GetComponent<NpcRecipeController>();
  const auto* recipe = dynamic_cast<const RecipeNpc*>(npc->NpcData.get());
  if (!controller || !recipe || recipe->RecipeNpcData.SubType != RecipeSubType::Enhancement) return;
  auto screen = std::make_shared<NpcEnhancementScreenData>();
  screen->Controller = engine::Ref<NpcRecipeController>(controller);
  ShowScreen(ScreenKeys::EnhancementWindow, screen);
}

}  // namespace varnhold

namespace varnhold {

std::shared_ptr<EnhancementViewData> NpcEnhancementScreenData::GetData() const {
  auto data = std::make_shared<EnhancementViewData>();
  data->WindowTitle = "Enhancement";
  // The result has three stages: a controller that is gone gives the title alone, one whose
  // definition is not a RecipeNpc adds the id, and a RecipeNpc adds recipes and icon. The data is
  // never null.
  NpcRecipeController* controller = Controller.get();
  if (!controller) return data;
  data->EntityGuid = controller->ServerGuid();
  if (const auto* recipe = dynamic_cast<const RecipeNpc*>(controller->NpcDefinition())) {
    data->Recipes = recipe->RecipeNpcData.Recipes;
    data->Icon = recipe->Icon.Icon();
  }
  return data;
}

}  // namespace varnhold
