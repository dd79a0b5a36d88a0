/*
 * Plays gained items as animated notices. An items-collected event is turned into drawable
 * entries, which are cut into runs and put in a queue; one run at a time leaves the queue for the
 * popup, which starts a tween sequence per entry. A repeating timer advances the queue, and its
 * handler touches neither queue nor popup but posts the step to the main thread. An inactive popup
 * is the signal that the next notice may be shown, so both the event and the timer step hide it
 * before asking for one.
 */
#include "inventory/notices/collect_items_view.h"

#include <algorithm>
#include <cmath>

#include "core/definitions/item.h"
#include "core/events/event_data.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

// ---- one notice ---------------------------------------------------------------------------------

void GainItemsPopup::Awake() {
  for (const auto& slot : Slots) {
    if (slot) slot->object().SetActive(false);
  }
  _runningSequences.clear();
}

void GainItemsPopup::OnDestroy() {
  for (auto& [index, sequence] : _runningSequences) sequence.Kill();
  _runningSequences.clear();
}

// Lays entries out row by row, with x centred on a full row and y centred on the block of rows.
// For 100 by 100 slots and n = 5 the pitch is 130: entry 0 lands at (-130, 65) and entry 4, column
// 1 of row 1, at (0, -65). A short last row is therefore left-aligned under the others, while a
// notice of two is centred at x = -65 and 65.
engine::Vector2 GainItemsPopup::SlotPosition(int i, int n, engine::Vector2 slotSize) {
  const int column = i % 3, row = i / 3;
  const float w = slotSize.x + kSlotGap, h = slotSize.y + kSlotGap;
  const float x = static_cast<float>(column) * w - w * 0.5f * static_cast<float>(std::min(n, 3) - 1);
  // The integer division comes before the cast on purpose: (n - 1) / 3 is the index of the last
  // row, so 3 entries give 0 and 4 give 1.
  const float y = static_cast<float>((n - 1) / 3) * h * 0.5f - static_cast<float>(row) * h;
  return {x, y};
}

// Entry i goes to slot i. Slots past the last entry are hidden, and entries past the last slot are
// not drawn. A null destination is allowed: the entries then shrink where they stand and nothing
// shakes.
void GainItemsPopup::SetImages(const std::vector<ImageTextItem>& imageTexts,
                               const std::vector<std::shared_ptr<engine::Sprite>>& rarities) {
  engine::RectTransform* destination = MoveDestination.get();
  if (destination) {
    // A shake still running may have moved the destination: it starts again from where it stood.
    if (!_runningSequences.empty()) {
      destination->transform().SetLocalPosition(_startDestinationPosition);
    } else {
      // Recorded only while no sequence is running, so a position displaced by a shake is not
      // taken for the resting place.
      _startDestinationPosition = destination->transform().localPosition();
    }
  }
  const int n = static_cast<int>(imageTexts.size());
  engine::Tweens& tweens = engine().tweens();
  engine::Ref<GainItemsPopup> self(this);
  for (int i = 0; i < static_cast<int>(Slots.size()); ++i) {
    ImageTextItemView* slot = Slots[static_cast<std::size_t>(i)].get();
    if (!slot) continue;
    engine::SceneObject& slotObject = slot->object();
    if (i >= n) {
      slotObject.SetActive(false);
      continue;
    }
    // The map holds one sequence per slot index. The old one is killed before its replacement is
    // built, or both would drive the same slot's scale and position.
    if (auto running = _runningSequences.find(i); running != _runningSequences.end()) {
      running->second.Kill(false);
      _runningSequences.erase(running);
    }
    slotObject.SetActive(true);
    const ImageTextItem& entry = imageTexts[static_cast<std::size_t>(i)];
    slot->Set(&entry);
    if (slot->Image) slot->Image->object().SetActive(entry.Sprite != nullptr);
    if (slotObject.childCount() > 0) {
      if (auto* frame = slotObject.GetChild(0)->GetComponent<engine::Image>()) {
        frame->sprite = i < static_cast<int>(rarities.size()) ? rarities[static_cast<std::size_t>(i)] : nullptr;
      }
    }
    // Starting from zero scale keeps the entry unseen during its stagger delay, although the slot
    // is already active.
    slotObject.transform().SetLocalScale({0, 0, 0});
    engine::RectTransform& rect = engine::RectOf(slotObject);
    rect.SetAnchoredPosition(SlotPosition(i, n, rect.sizeDelta()));

    // Entry i runs i * 0.2 s behind the first. Entry 2 waits until 0.4 s, grows until 0.6 s, holds
    // until 1.4 s and flies until 2.2 s.
    const float delay = kStagger * static_cast<float>(i);
    engine::Sequence sequence = tweens.NewSequence();
    sequence.AppendInterval(delay);
    sequence.Append(tweens.Scale(slotObject.transform(), 1.f, 0.2f).SetEase(engine::Ease::OutExpo));
    sequence.AppendInterval(0.8f);
    engine::Vector3 target = slotObject.transform().position();
    if (destination) {
      const auto corners = destination->GetWorldCorners();
      // Opposite corners average to the centre of the rectangle, wherever its pivot lies.
      target = (corners[0] + corners[2]) * 0.5f;
    }
    engine::Ref<engine::SceneObject> slotRef(&slotObject);
    sequence.Append(tweens.Move(slotObject.transform(), target, 0.8f)
                        .SetEase(engine::Ease::InCubic)
                        .OnComplete([slotRef] {
                          if (slotRef) slotRef->SetActive(false);
                        }));
    // The offset 1.0 is the 0.2 s growth plus the 0.8 s hold, so the shrink runs alongside the
    // flight. Changing either of those durations means changing this offset too.
    sequence.Insert(delay + 1.0f, tweens.Scale(slotObject.transform(), 0.4f, 0.8f).SetEase(engine::Ease::OutCubic));
    if (destination) sequence.Append(tweens.ShakePosition(destination->transform(), 0.2f, 5, 10, 90, false, true));
    // Removing the finished sequence matters beyond bookkeeping: an empty map is how SetImages
    // knows that the destination is at rest.
    sequence.AppendCallback([self, i] {
      if (self) self->_runningSequences.erase(i);
    });
    sequence.SetLink(&slotObject);
    _runningSequences[i] = sequence;
  }
}

GainItemsPopup& GainItemsPopup::Build(engine::SceneObject& parent, engine::RectTransform* destination) {
  using B = UiBuilder;
  engine::SceneObject& root = B::Rect(parent, "GainItemsPopup", {0, 100}, {420, 420});
  auto& popup = root.AddComponent<GainItemsPopup>();
  // Slot count and notice size share one constant, so a full notice has a slot for each of its
  // entries.
  for (int i = 0; i < static_cast<int>(CollectItemsView::kEntriesPerNotice); ++i) {
    engine::SceneObject& slot = B::Rect(root, "Entry" + std::to_string(i), {0, 0}, {100, 100});
    B::Image(slot, "Rarity", {0, 0}, {100, 100});  // the first child: the rarity frame
    auto& view = slot.AddComponent<ImageTextItemView>();
    view.Image = &B::Image(slot, "Icon", {0, 0}, {80, 80});
    view.Text = &B::Label(slot, "Count", {0, -40}, {100, 30});
    slot.SetActive(false);
    popup.Slots.emplace_back(&view);
  }
  popup.MoveDestination = destination;
  // Starts hidden because ProcessImagesPopups refuses to show a notice while the popup is active.
  root.SetActive(false);
  return popup;
}

// ---- the queue of notices -----------------------------------------------------------------------

void CollectItemsView::Awake() {
  _processImagesTimer = std::make_unique<engine::ThreadTimer>(kNoticeIntervalMs, engine().timerService());
  // With auto-reset the timer keeps ticking until OnImagesTimerStep finds the queue empty and
  // stops it. It is not started here but by the first gain.
  _processImagesTimer->SetAutoReset(true);
  _processImagesTimer->Elapsed += engine::Event<engine::ThreadTimer*, engine::ElapsedArgs>::Handler(
      this, &CollectItemsView::OnImagesTimerElapsed);
}

void CollectItemsView::OnDestroy() {
  if (_processImagesTimer) {
    _processImagesTimer->Stop();
    // The handler must name the same object and method as the one added in Awake for the removal
    // to match.
    _processImagesTimer->Elapsed -= engine::Event<engine::ThreadTimer*, engine::ElapsedArgs>::Handler(
        this, &CollectItemsView::OnImagesTimerElapsed);
    _processImagesTimer->Dispose();
  }
  LocalPlayerWidget::OnDestroy();
}

std::vector<LocalPlayerWidget::Subscription> CollectItemsView::LocalPlayerSubscriptions() {
  return {{EventType::ItemsCollected, EventAction<IEventData>(this, &CollectItemsView::OnItemsCollected)}};
}

void CollectItemsView::OnItemsCollected(const std::shared_ptr<IEventData>& data) {
  auto* collected = dynamic_cast<ItemsCollectedEventData*>(data.get());
  if (!collected) return;
  std::vector<CollectItemData> entries;
  const InventoryManager* look = InventoryManager::Instance();
  for (const auto& stack : collected->items) {
    if (!stack) continue;
    std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(*stack);
    const auto* definition = dynamic_cast<const Item*>(item.get());
    CollectItemData entry;
    entry.ImageText.Sprite = definition ? definition->Icon() : nullptr;
    entry.ImageText.Text = InventoryManager::ToItemCountText(stack->ItemCount);
    // A missing rarity sprite leaves the frame empty but does not hold back the notice, unlike a
    // missing icon.
    entry.rarity = look && item ? look->GetRaritySprite(item->ItemData().Rarity) : nullptr;
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return;
  // A gain with an entry that cannot be drawn is not announced at all.
  if (std::any_of(entries.begin(), entries.end(),
                  [](const CollectItemData& e) { return !e.ImageText.Sprite || e.ImageText.Text == "0"; })) {
    return;
  }
  // Twenty entries become notices of 9, 9 and 2. The spans point into the local list, so their
  // elements are copied into the queue before it goes out of scope.
  for (std::span<const CollectItemData> notice : SplitList(entries, kEntriesPerNotice)) {
    _imagePopups.emplace_back(notice.begin(), notice.end());
  }
  // Without hiding first, the call below would return early while an earlier notice is showing. A
  // new gain thus cuts that notice short and brings up the front of the queue, which may be an
  // older waiting notice.
  HidePopup();
  ProcessImagesPopups();
  // Starting a running timer keeps its phase: each tick advances the queue by one notice.
  if (!_imagePopups.empty() && _processImagesTimer) _processImagesTimer->Start();
}

void CollectItemsView::HidePopup() {
  if (GainItemsPopup* popup = _gainItemsPopup.get()) popup->object().SetActive(false);
}

// Takes one notice off the queue and shows it, or does nothing while the popup is visible. If
// there is no popup, the notice is still taken off, so the queue drains and the timer can stop.
void CollectItemsView::ProcessImagesPopups() {
  GainItemsPopup* popup = _gainItemsPopup.get();
  if (_imagePopups.empty() || (popup && popup->object().activeInHierarchy())) return;
  std::vector<CollectItemData> notice = std::move(_imagePopups.front());
  _imagePopups.pop_front();
  if (notice.empty() || !popup) return;
  std::vector<ImageTextItem> images;
  std::vector<std::shared_ptr<engine::Sprite>> rarities;
  for (CollectItemData& entry : notice) {
    images.push_back(std::move(entry.ImageText));
    rarities.push_back(std::move(entry.rarity));
  }
  popup->object().SetActive(true);
  popup->SetImages(images, rarities);
}

void CollectItemsView::OnImagesTimerElapsed(engine::ThreadTimer*, engine::ElapsedArgs) {
  // The reference is tested again on the main thread, since the view may be gone by the time the
  // queued step runs.
  engine::Ref<CollectItemsView> self(this);
  MainThreadDispatcher::EnqueueOnInstance([self] {
    if (self) self->OnImagesTimerStep();
  });
}

// The tick that finds the queue empty hides the last notice and stops the timer. For 12 entries on
// an idle view, the event shows 9, the first tick shows 3 and the second tick hides them and
// stops.
void CollectItemsView::OnImagesTimerStep() {
  HidePopup();
  if (!_imagePopups.empty()) {
    ProcessImagesPopups();
  } else if (_processImagesTimer) {
    _processImagesTimer->Stop();
  }
}

}  // namespace varnhold
