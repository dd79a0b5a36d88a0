#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/events/ipacket_observer.h"
#include "entities/input/world_object_operations.h"
#include "entities/npcs/npc_controller.h"
#include "entities/npcs/enhancement_view_data.h"
#include "shared/inventory/inventory_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/info_types.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// The service NPCs: each walks the local player to the NPC with the NPC interaction task, then asks the
// server to open its service (or, for the enhancer, opens the screen itself); the answer arrives on the
// NPC's own packet observer and opens the screen. Their action entries name the "Open..." operation.
// Every open reaches as far as the NPC's interaction distance plus the default one.

class NpcMerchantController : public NpcController, public IWorldObjectOperations {
 public:
  static constexpr std::int32_t StockSlots = 48;

  // The merchant's stock as last received; a new, empty one at every binding (none without item
  // definitions).
  const std::shared_ptr<InventoryData<InventorySlot>>& Data() const { return _data; }

  void OpenShop();
  static void SendOpenShop(const Guid& npcGuid);
  // "OpenShop".
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  // The merchant screen's trades: an amount, then (selling something uncommon or better) a confirmation,
  // then the request. Nothing changes locally until the server's answer.
  void BuyItem(const InventorySlot& inventorySlot);
  void SellItem(const InventorySlot& inventorySlot);
  void SellItemPerform(const InventorySlot& inventorySlot, std::int32_t amount);
  // "confirm" in any letter case; anything else says "Incorrect input".
  static bool IsValidToDelete(const std::string& input);

 protected:
  void OnNetworkEntitySet() override;
  void UnSubscribe() override;

 private:
  void OnReceiveNpcMerchantItemsPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnReceiveNpcMerchantSaleSuccessfulToPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnReceiveNpcMerchantBuySuccessfulToPacket(const std::shared_ptr<ServerPacket>& packet);
  // The sound, the text with the traded item and its count, and the end of the wait.
  static void ShowTradeResult(const char* sound, InfoTypes text, const std::shared_ptr<InventorySlot>& slot);

  std::shared_ptr<InventoryData<InventorySlot>> _data;
};

// What the merchant screen gets: the stock itself, not a copy, and the merchant to trade through.
class NpcMerchantScreenData : public IScreenData {
 public:
  std::shared_ptr<InventoryData<InventorySlot>> ShopItems;
  engine::Ref<NpcMerchantController> Controller;
};

class NpcBankController : public NpcController, public IWorldObjectOperations {
 public:
  void OpenBank();
  static void SendOpenBank(const Guid& npcGuid);
  // "OpenBank".
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  // The bank screen's moves: an amount, then the request with a copy of the stack; the bank's own
  // messages answer.
  void WithdrawItem(const InventorySlot& inventorySlot);
  void DepositItem(const InventorySlot& inventorySlot);

 protected:
  void OnNetworkEntitySet() override;
  void UnSubscribe() override;

 private:
  void OnReceiveNpcBankItemsPacket(const std::shared_ptr<ServerPacket>& packet);
};

class NpcBankControllerScreenData : public IScreenData {
 public:
  engine::Ref<NpcBankController> Controller;
};

class NpcGemArtisanController : public NpcController, public IWorldObjectOperations {
 public:
  void OpenGemArtisan();
  static void SendOpenGemArtisan(const Guid& npcGuid);
  // "OpenGemArtisan".
  std::function<void()> WorldObjectOperation(std::string_view name) override;

  // The gem screen's requests: combining sends the recipe's item with the amount as its count; unsocketing
  // sends the stack itself and waits for the inventory's answer.
  void SendCombine(const IInventorySlot& recipeSlot, std::int32_t amount);
  void UnsocketItems(const std::shared_ptr<InventorySlot>& inventorySlot);

 protected:
  void OnNetworkEntitySet() override;
  void UnSubscribe() override;

 private:
  void OnReceiveNpcOpenGemArtisanPacket(const std::shared_ptr<ServerPacket>& packet);
  // Reaches the local player only while the gem artisan's screen is open.
  void OnReceiveNpcCombineSuccessPacket(const std::shared_ptr<ServerPacket>& packet);
};

class GemArtisanScreenData : public IScreenData {
 public:
  engine::Ref<NpcGemArtisanController> Controller;
  // The NPC by id: it may leave the view while the screen is open, so the screen looks it up.
  Guid NpcGuid;
};

class NpcMarketPlaceController : public NpcController, public IWorldObjectOperations {
 public:
  void OpenMarketplace();
  static void SendOpenMarketplace(const Guid& npcGuid);
  // "OpenMarketplace".
  std::function<void()> WorldObjectOperation(std::string_view name) override;

 protected:
  void OnNetworkEntitySet() override;
  void UnSubscribe() override;

 private:
  void OnReceiveNpcMarketplacePlayerItemsPacket(const std::shared_ptr<ServerPacket>& packet);
};

class MarketplaceScreenData : public IScreenData {
 public:
  // The NPC by id: it may leave the view while the screen is open, so the screen looks it up.
  Guid NpcGuid;
};

// The enhancer: no message; an enhancement NPC opens the enhancement screen, a standard one nothing.
class NpcRecipeController : public NpcController, public IWorldObjectOperations {
 public:
  void OpenRecipeWindow();
  static void ShowRecipeView(const Guid& serverGuid);
  // "OpenRecipeWindow".
  std::function<void()> WorldObjectOperation(std::string_view name) override;
};

class NpcEnhancementScreenData : public IEnhancementScreenData {
 public:
  engine::Ref<NpcRecipeController> Controller;
  // The NPC's id, recipes and icon under the title "Enhancement"; no recipes once the NPC is gone.
  std::shared_ptr<EnhancementViewData> GetData() const override;
};

}  // namespace varnhold
