/*
 * Wraps the shared inventory container in what it needs on the server: item definitions from the
 * content pack, a log sink and, for the bag with worn items, a count of free places. Incoming
 * stacks are split on load: those with a known definition go into the container, the rest are set
 * aside and joined again by Stacks. The helpers are built before the container, which is given
 * both of them, and by member order are destroyed after it.
 */
#include "sandbox/sandbox_bag.h"

#include <algorithm>

#include "core/definitions/item.h"
#include "sandbox/sandbox_items.h"

namespace varnhold {

class SandboxBag::Definitions : public IItemDefinitionManager {
 public:
  explicit Definitions(std::shared_ptr<const SandboxItems> items) : _items(std::move(items)) {}
  // An item the pack does not know is none: the container refuses it rather than invent a kind.
  std::shared_ptr<IItem> GetItemDefinition(std::int32_t serverId) override {
    if (!_items) return nullptr;
    auto it = _items->Objects.find(serverId);
    return it == _items->Objects.end() ? nullptr : std::shared_ptr<IItem>(it->second);
  }

 private:
  std::shared_ptr<const SandboxItems> _items;
};

class SandboxBag::Lines : public ILogger {
 public:
  explicit Lines(std::function<void(const std::string&)> sink) : _sink(std::move(sink)) {}
  void LogError(const std::string& message, bool, bool) override { Write("Bag: " + message); }
  void LogWarn(const std::string& message) override { Write("Bag: " + message); }
  // Info lines are dropped; only errors and warnings reach the sink.
  void LogInfo(const std::string&) override {}

 private:
  void Write(const std::string& line) {
    if (_sink) _sink(line);
  }
  std::function<void(const std::string&)> _sink;
};

SandboxBag::SandboxBag(std::shared_ptr<const SandboxItems> items, const std::vector<InventorySlot>& stacks,
                       const std::vector<std::shared_ptr<EquipmentInventorySlot>>& worn,
                       std::function<void(const std::string&)> sink)
    : _definitions(std::make_unique<Definitions>(std::move(items))),
      _lines(std::make_unique<Lines>(std::move(sink))),
      _worn(worn) {
  // Free places are the limit less the stacks that are neither worn nor special: 50 stacks with 2
  // worn and 1 special take 47 of 48, leaving 1. A stack counts as worn only when both item id and
  // slot id match.
  _data = std::make_unique<InventoryData<InventorySlot>>(
      *_definitions, *_lines, false, kSlotLimit, false, true, [this](const SlotList& slots, std::int32_t max) {
        std::int32_t taken = 0;
        for (const SlotPtr& slot : slots) {
          const bool wornStack = std::any_of(_worn.begin(), _worn.end(), [&](const auto& w) {
            return w && w->ItemId == slot->ItemId && w->SlotId == slot->SlotId;
          });
          const bool special = slot->Item && slot->Item->ItemData().SpecialBagItem;
          if (!wornStack && !special) ++taken;
        }
        // A bag loaded over its limit has zero places free, not a negative number.
        return std::max(0, max - taken);
      });
  Fill(stacks);
}

SandboxBag::SandboxBag(std::shared_ptr<const SandboxItems> items, const std::vector<InventorySlot>& stacks,
                       std::function<void(const std::string&)> sink, std::int32_t slotLimit,
                       bool allItemsStackable)
    : _definitions(std::make_unique<Definitions>(std::move(items))),
      _lines(std::make_unique<Lines>(std::move(sink))) {
  // No counting function is passed here, and _worn stays empty.
  _data = std::make_unique<InventoryData<InventorySlot>>(*_definitions, *_lines, false, slotLimit,
                                                         allItemsStackable, true);
  Fill(stacks);
}

void SandboxBag::Fill(const std::vector<InventorySlot>& stacks) {
  SlotList held;
  for (const InventorySlot& stack : stacks) {
    if (_definitions->GetItemDefinition(stack.ItemId)) {
      held.push_back(std::make_shared<InventorySlot>(stack));
    } else {
      _unknown.push_back(stack);
    }
  }
  _data->SetInventoryItems(held);
}

// Defined here because the unique_ptr members need Definitions and Lines complete to delete them.
SandboxBag::~SandboxBag() = default;

SandboxBag::SlotPtr SandboxBag::Find(std::int32_t itemId, std::int16_t slotId) const {
  return _data->GetItem(itemId, slotId, false);
}

std::vector<InventorySlot> SandboxBag::Stacks() const {
  std::vector<InventorySlot> stacks = _unknown;
  for (const SlotPtr& slot : _data->ToList()) {
    // Works on a copy, so clearing Item leaves the container's own slot as it was.
    InventorySlot kept = *slot;
    kept.Item = nullptr;
    stacks.push_back(std::move(kept));
  }
  return stacks;
}

}  // namespace varnhold
