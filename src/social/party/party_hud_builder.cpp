/*
 * Builds the party HUD's object tree in code and wires its views. Build creates an inactive root,
 * adds the member column and the invitation toast, connects their parts and buttons, and activates
 * the root last. The member frames are not made here directly: the column receives a function that
 * builds one and calls it when it wakes. The returned struct holds plain pointers into the tree,
 * which belongs to the scene.
 */
#include "social/party/party_hud_builder.h"

#include <string>

#include "social/party/party_hud_views.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/progress_bar.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// Makes one frame with its marks and bar. The column positions, scales and hides it afterwards, so
// the coordinates here are relative to the frame itself.
PartyMemberHudView& BuildPartyFrame(engine::SceneObject& column) {
  engine::SceneObject& o = B::Rect(column, "PartyMember", {0, 0}, {260, 70});
  auto& frame = o.AddComponent<PartyMemberHudView>();
  frame._profileImage = &B::Image(o, "Avatar", {-100, 0}, {60, 60});
  frame._name = &B::Label(o, "Name", {30, 18}, {190, 30});
  frame._leader = &B::Rect(o, "Leader", {-125, 25}, {20, 20});
  engine::SceneObject& health = B::Rect(o, "HealthBar", {30, -15}, {190, 20});
  frame._healthBar = &health.AddComponent<UiProgressBar>();
  frame._healthBar->TopFill = &B::Image(health, "Fill", {0, 0}, {190, 20});
  frame._greyFillBar = &B::Rect(health, "GreyFill", {0, 0}, {190, 20});
  frame._death = &B::Rect(o, "Death", {-100, 0}, {40, 40});
  frame._disconnected = &B::Rect(o, "Disconnected", {110, 18}, {20, 20});
  frame._invited = &B::Rect(o, "Invited", {110, -15}, {20, 20});
  frame._avatarFadeOut = &B::Rect(o, "AvatarFadeOut", {-100, 0}, {60, 60});
  engine::Button& profile = B::Button(o, "ProfileButton", {-100, 0}, {60, 60});
  // The handler holds a checked reference instead of a pointer, so a click after the view is gone
  // does nothing.
  engine::Ref<PartyMemberHudView> ref(&frame);
  profile.onClick += [ref] {
    if (ref) ref->OnProfileButtonPressed();
  };
  return frame;
}

}  // namespace

PartyHudLayout PartyHudLayout::Build(engine::SceneObject& hud) {
  PartyHudLayout built;
  engine::SceneObject& root = B::Rect(hud, "PartyHud", {-800, 250}, {300, 420});
  // Put together inactive, so that the column makes its frames with its template in place.
  root.SetActive(false);
  built.view = &root.AddComponent<PartyHudView>();

  engine::SceneObject& columnObject = B::Rect(root, "PartyMembers", {0, 120}, {280, 70});
  built.column = &columnObject.AddComponent<PartyMembersHudView>();
  // Frames slide in from this marker's x of -400 and back out to it; its y is not used.
  built.column->_fromTransform = &B::Rect(root, "From", {-400, 0}, {10, 10});
  // Must be set before the root is activated, because the column calls it from Awake to fill its
  // pool and makes no frames without it.
  built.column->_partyMemberHudView = [](engine::SceneObject& parent) -> PartyMemberHudView& {
    return BuildPartyFrame(parent);
  };
  built.view->_partyMembersHudView = built.column;

  engine::SceneObject& toast = B::Panel(root, "PartyInvite", {0, -150}, {300, 160});
  built.invite = &toast.AddComponent<PartyHudInviteView>();
  built.invite->_inviteText = &B::Label(toast, "InviterName", {0, 50}, {280, 40}, "", engine::TextKind::Rich);
  B::Label(toast, "Invites", {0, 15}, {280, 30}, "invites you to a party");
  engine::SceneObject& countdown = B::Rect(toast, "Countdown", {110, 50}, {60, 40});
  built.invite->_countdownTimer = &countdown.AddComponent<CountdownTimerView>();
  built.invite->_countdownTimer->_countdownText = &B::Label(countdown, "Text", {0, 0}, {60, 40});
  // The toast rests at x 0 and starts at this marker, so it travels from -450 to 0 when shown and
  // back when hidden.
  built.invite->_animationStart = &B::Rect(root, "InviteStart", {-450, -150}, {10, 10});
  built.accept = &B::Button(toast, "AcceptButton", {-70, -45}, {120, 50}, "Accept");
  built.decline = &B::Button(toast, "DeclineButton", {70, -45}, {120, 50}, "Decline");
  engine::Ref<PartyHudInviteView> invite(built.invite);
  built.accept->onClick += [invite] {
    if (invite) invite->OnAcceptButtonClicked();
  };
  built.decline->onClick += [invite] {
    if (invite) invite->OnDeclineButtonClicked();
  };
  built.view->_partyHudInviteView = built.invite;
  // Activation comes last, when each view has its parts.
  root.SetActive(true);
  return built;
}

}  // namespace varnhold
