/*
 * Creates the object tree of the contacts popup in code and wires its buttons. Build makes the
 * root panel with its view, then the tabs, a fixed set of rows and the slots bar; it hands the
 * view what it updates later and returns the buttons in the layout. Clicks on tabs, close and row
 * buttons go through engine::Ref handles to the view or the row, and the row passes them on. The
 * root and the rows are left hidden.
 */
#include "social/friends/contacts_dialog_builder.h"

#include <string>

#include "hud/membership_offer.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// Holds the target as an engine::Ref and tests it on each click, so an empty reference turns the
// click into a no-op.
template <class T>
void Bind(engine::Button& button, T* target, void (T::*method)()) {
  engine::Ref<T> ref(target);
  button.onClick += [ref, method] {
    if (ref) (ref.get()->*method)();
  };
}

}  // namespace

ContactsDialogLayout ContactsDialogLayout::Build(engine::SceneObject& parent) {
  PopupClasses::Register<ContactsDialogView>();
  ContactsDialogLayout built;
  engine::SceneObject& root = B::Panel(parent, "ContactsDialogView", {0, 0}, {900, 1000});
  root.SetActive(false);
  auto& view = root.AddComponent<ContactsDialogView>();
  built.view = &view;
  engine::Ref<ContactsDialogView> ref(&view);

  const char* tabNames[] = {"Contacts", "Requests", "Blocked"};
  // Tabs are 260 wide with centres at -280, 0 and 280, which leaves a gap of 20 between
  // neighbours.
  for (int i = 0; i < 3; ++i) {
    engine::Button& tab =
        B::Button(root, tabNames[i], {-280.f + 280.f * static_cast<float>(i), 440}, {260, 70}, tabNames[i]);
    // The index is cast straight to ContactListFilter, so the order of tabNames has to follow the
    // order of that enum.
    tab.onClick += [ref, i] {
      if (ref) ref->SetTab(static_cast<ContactListFilter>(i));
    };
    built.tabs.push_back(&tab);
  }
  // Index 1 is the Requests tab, so this has to come after the loop that fills built.tabs.
  view.NewRequestIcon = &B::Rect(built.tabs[1]->object(), "NewRequest", {110, 25}, {24, 24});
  built.close = &B::Button(root, "Close", {420, 480}, {60, 60}, "X");
  built.close->onClick += [ref] {
    if (ref) ref->Close();
  };

  view.EmptyListItem = &B::Label(root, "Empty", {0, 200}, {800, 80}, "No players here yet").object();
  engine::SceneObject& list = B::Rect(root, "List", {0, -20}, {860, 800});
  view.FriendViewList = &list.AddComponent<PlayerFriendViewList>();
  for (int i = 0; i < kRows; ++i) {
    // Rows are 90 high and step down by 95, a gap of 5: row 0 sits at 350, row 1 at 255 and row 7
    // at -315.
    engine::SceneObject& rowObject =
        B::Rect(list, "Row" + std::to_string(i), {0, 350.f - 95.f * static_cast<float>(i)}, {860, 90});
    auto& row = rowObject.AddComponent<PlayerFriendView>();
    Row made;
    made.view = &row;
    row.Name = &B::Label(rowObject, "Name", {-280, 0}, {260, 80}, "", engine::TextKind::Rich);
    row.OnlineStatus = &PlayerFriendOnlineStatus::Build(rowObject, {-420, 0}, 20);
    row.UnreadMessagesIcon = &B::Rect(rowObject, "Unread", {-140, 25}, {24, 24});
    // The four button groups share one position; SetPlayerFriend switches on the one that matches
    // the entry's state, so a filled row shows at most one.
    engine::SceneObject& accepted = B::Rect(rowObject, "Accepted", {200, 0}, {440, 90});
    made.message = &B::Button(accepted, "Message", {-160, 0}, {100, 70}, "Message");
    made.info = &B::Button(accepted, "Info", {-55, 0}, {100, 70}, "Info");
    made.remove = &B::Button(accepted, "Delete", {50, 0}, {100, 70}, "Delete");
    made.block = &B::Button(accepted, "Block", {155, 0}, {100, 70}, "Block");
    engine::SceneObject& from = B::Rect(rowObject, "RequestedFrom", {200, 0}, {440, 90});
    made.accept = &B::Button(from, "Accept", {-60, 0}, {110, 70}, "Accept");
    made.decline = &B::Button(from, "Decline", {60, 0}, {110, 70}, "Decline");
    engine::SceneObject& to = B::Rect(rowObject, "RequestedTo", {200, 0}, {440, 90});
    made.cancel = &B::Button(to, "Cancel", {0, 0}, {140, 70}, "Cancel");
    engine::SceneObject& blocked = B::Rect(rowObject, "Blocked", {200, 0}, {440, 90});
    made.unblock = &B::Button(blocked, "Unblock", {0, 0}, {140, 70}, "Unblock");
    row.Accepted = &accepted;
    row.RequestedFrom = &from;
    row.RequestedTo = &to;
    row.Blocked = &blocked;
    Bind(*made.message, &row, &PlayerFriendView::Message);
    Bind(*made.info, &row, &PlayerFriendView::Info);
    Bind(*made.remove, &row, &PlayerFriendView::Delete);
    Bind(*made.block, &row, &PlayerFriendView::Block);
    Bind(*made.accept, &row, &PlayerFriendView::Accept);
    Bind(*made.decline, &row, &PlayerFriendView::Decline);
    Bind(*made.cancel, &row, &PlayerFriendView::Cancel);
    // The server lifts a block as it removes an entry.
    Bind(*made.unblock, &row, &PlayerFriendView::Delete);
    // Creation order decides which row gets which sorted entry. With the rows entered here,
    // UpdateItems doesn't need to search the children for them.
    view.FriendViewList->_playerFriendViews.emplace_back(&row);
    rowObject.SetActive(false);
    built.rows.push_back(made);
  }

  engine::SceneObject& slots = B::Rect(root, "Slots", {0, -450}, {860, 80});
  view._slotInfoPanel = &slots;
  view._slotsInfoText = &B::Label(slots, "SlotsText", {-200, 0}, {300, 70});
  built.store = &B::Button(slots, "Store", {200, 0}, {300, 70}, "More Slots");
  // The view keeps the button's object because UpdateSlotInfo hides it for members while the rest
  // of the slots bar stays.
  view._openStoreButton = &built.store->object();
  built.store->onClick += [] { ShowMembershipOffer(MembershipOfferType::FriendSlots); };
  return built;
}

}  // namespace varnhold
