// The party column and the invitation toast on the manual clock: the slides each change of the column
// starts (object, coordinate, target, delay, curve) and when each change ends, as the view's constants
// give them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/stats_controller.h"
#include "shared/packets/client/party_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/party_packets.h"
#include "social/party/party_hud_builder.h"
#include "social/party/party_hud_views.h"
#include "social/party/player_party_controller.h"
#include "social/social_world.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {
namespace {

// Each member gets a fresh guid, which matches no spawned entity. Where the entry has to belong to
// a real player, the caller overwrites PlayerGuid.
std::shared_ptr<PartyMember> HudMember(const Guid& party, const std::string& name, PartyMemberRank rank) {
  auto member = std::make_shared<PartyMember>();
  member->PlayerGuid = Guid::NewGuid();
  member->PartyGuid = party;
  member->Name = name;
  member->Rank = rank;
  return member;
}

class PartyHudTest : public SocialWorld {
 protected:
  // The local player leads a party of the named partners (none: no party).
  void Spawn(const std::vector<std::string>& partners, PartyMemberRank ownRank = PartyMemberRank::Leader) {
    party = std::make_shared<Party>();
    party->PartyData = std::make_shared<PartyData>();
    party->PartyData->PartyGuid = Guid::NewGuid();
    // A local copy lets the lambda hold the shared pointer by value; the member itself could only
    // be captured through this.
    auto p = party;
    local = MakeLocal([p, ownRank](PlayerEntity& player) {
      auto own = HudMember(p->PartyData->PartyGuid, "Wren", ownRank);
      // Replaces the fresh guid with the player's own, so the controller can tell which entry is
      // the local player's. That entry gets no frame: the names expected in the column are the
      // partners' alone.
      own->PlayerGuid = player.PlayerGuid;
      p->PartyMembers.insert(p->PartyMembers.begin(), own);
      player.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(p));
    });
    for (const auto& name : partners) Join(name);
    layout = PartyHudLayout::Build(world.Engine().CreateObject("HUD"));
    // The handlers go on before the Pump, because the first slides start there. With two partners,
    // slides already holds two records when Spawn returns.
    layout.column->OnSlide += [this](const PartyHudSlide& s) { slides.push_back(s); };
    layout.invite->OnSlide += [this](const PartyHudSlide& s) { slides.push_back(s); };
    layout.column->OnActionCompleted += [this] { completions.push_back(world.Engine().time().time); };
    world.Pump();
  }
  // Changes the party's list only, as Leave does. A column that is already built follows once
  // UpdatePartyMembers is called, which lets a test put several changes into one redraw.
  std::shared_ptr<PartyMember> Join(const std::string& name) {
    auto member = HudMember(party->PartyData->PartyGuid, name, PartyMemberRank::Member);
    party->PartyMembers.push_back(member);
    return member;
  }
  // Removes each entry with this name, so the names within one test have to be unique.
  void Leave(const std::string& name) {
    std::erase_if(party->PartyMembers, [&](const auto& m) { return m->Name == name; });
  }
  std::string NameOn(const engine::SceneObject* o) const {
    // The true takes in inactive frames too, since a frame goes inactive once its partner has slid
    // out. The name is the one the frame carries now, not the one it had when the slide began;
    // after a frame is reused, an old slide record gives the new partner's name.
    for (auto* frame : layout.column->object().GetComponentsInChildren<PartyMemberHudView>(true))
      if (&frame->object() == o) return frame->_name->text;
    return "?";
  }
  // The frames' names, top to bottom.
  std::vector<std::string> Column() const {
    std::vector<std::string> names;
    for (auto* frame : layout.column->ActiveFrames()) names.push_back(frame->_name->text);
    return names;
  }
  // Runs frames until the column is idle with nothing queued.
  bool Settle() {
    // Returns false when the limit runs out first. An action may end while others are queued, so
    // checking PerformingAction alone could stop between two of them.
    return world.PumpUntil(
        [&] { return !layout.column->PerformingAction() && layout.column->QueuedActions() == 0; }, 1000);
  }

  std::shared_ptr<Party> party;
  Player local;
  PartyHudLayout layout;
  std::vector<PartyHudSlide> slides;
  // Engine time at the end of each column action, not of each slide: Ann and Bo sliding in
  // together give one entry.
  std::vector<float> completions;
};

TEST_F(PartyHudTest, AddsSlideInStaggeredAndBackToBackAddsRunAsOne) {
  Spawn({"Ann", "Bo"});
  PartyMembersHudView& column = *layout.column;
  const float fromX = engine::RectOf(*column._fromTransform).anchoredPosition().x;
  ASSERT_EQ(slides.size(), 2u);
  struct Expected {
    std::string name;
    float delay;
  };
  // Each row starts one _moveInOutDelay after the row above it: Ann at 0, Bo at one delay.
  const Expected expected[] = {{"Ann", 0}, {"Bo", column._moveInOutDelay}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(NameOn(slides[i].Object), expected[i].name);
    EXPECT_EQ(slides[i].Axis, 'x');
    EXPECT_FLOAT_EQ(slides[i].From, fromX);
    EXPECT_FLOAT_EQ(slides[i].To, 0);
    EXPECT_FLOAT_EQ(slides[i].Delay, expected[i].delay);
    EXPECT_FLOAT_EQ(slides[i].Duration, column._moveInDuration);
    EXPECT_EQ(slides[i].Curve, engine::Ease::OutElastic);
    // The row's height is already in place while the frame still slides, so an add moves along x
    // only. The const_cast is there because the record holds a const object and RectOf is used
    // here on a mutable one.
    EXPECT_FLOAT_EQ(engine::RectOf(*const_cast<engine::SceneObject*>(slides[i].Object)).anchoredPosition().y,
                    column.CalculateYPos(static_cast<int>(i)));
  }
  EXPECT_TRUE(column.PerformingAction());
  const float started = world.Engine().time().time;
  // Two more join while the column animates: their two adds wait, then run as one.
  Join("Cy");
  column.UpdatePartyMembers();
  Join("Di");
  column.UpdatePartyMembers();
  // Both updates are held back: two actions are queued and no new slide has started while Ann and
  // Bo still move.
  EXPECT_EQ(column.QueuedActions(), 2u);
  EXPECT_EQ(slides.size(), 2u);
  ASSERT_TRUE(Settle());
  // Three updates of the column end in two completions: Ann with Bo, then Cy with Di. Had the
  // queued adds run one by one there would be three, and Di's delay would be 0 instead of
  // _moveInOutDelay.
  ASSERT_EQ(completions.size(), 2u);
  // The first change ends with the last slide: its delay plus the slide-in time.
  const float frame = 1.f / 10;  // generous: a few frames either way
  EXPECT_NEAR(completions[0] - started, column._moveInOutDelay + column._moveInDuration, frame);
  ASSERT_EQ(slides.size(), 4u);
  EXPECT_EQ(NameOn(slides[2].Object), "Cy");
  EXPECT_FLOAT_EQ(slides[2].Delay, 0);
  EXPECT_EQ(NameOn(slides[3].Object), "Di");
  EXPECT_FLOAT_EQ(slides[3].Delay, column._moveInOutDelay);
  EXPECT_EQ(Column(), (std::vector<std::string>{"Ann", "Bo", "Cy", "Di"}));
  // OutElastic swings past its target on the way, so the resting position is read only after
  // Settle, and with a small tolerance.
  for (int row = 0; row < 4; ++row)
    EXPECT_NEAR(
        engine::RectOf(column.ActiveFrames()[static_cast<std::size_t>(row)]->object()).anchoredPosition().x,
        0, 1e-3f);
}

TEST_F(PartyHudTest, RemovalsSlideOutTheRestMovesUpAndAFreedFrameIsReusedWhole) {
  Spawn({"Ann", "Bo", "Cy", "Di"});
  ASSERT_TRUE(Settle());
  PartyMembersHudView& column = *layout.column;
  const float fromX = engine::RectOf(*column._fromTransform).anchoredPosition().x;
  // Drops what Spawn recorded, so the indexes and counts below start at the removal.
  slides.clear();
  completions.clear();
  // Two leave in one redraw: one removal with both, then the rest closes the gap.
  Leave("Ann");
  Leave("Bo");
  column.UpdatePartyMembers();
  ASSERT_EQ(slides.size(), 2u);
  EXPECT_EQ(slides[0].Axis, 'x');
  EXPECT_FLOAT_EQ(slides[0].To, fromX);
  EXPECT_EQ(slides[0].Curve, engine::Ease::OutQuart);
  EXPECT_FLOAT_EQ(slides[1].Delay, column._moveInOutDelay);
  // The leavers are out of the active list as soon as their slides start, before those slides end.
  EXPECT_EQ(Column(), (std::vector<std::string>{"Cy", "Di"}));
  ASSERT_TRUE(Settle());
  // The gap closes only after the slide-out has ended: there were two slides before Settle, and
  // the two y slides come after them as an action of their own.
  ASSERT_EQ(slides.size(), 4u);
  struct Up {
    std::string name;
    int row;
    float delay;
  };
  // Cy goes from row 2 to row 0 and Di from row 3 to row 1. The delay grows with the new order,
  // here by _moveUpDelay and not by the delay used for x slides.
  const Up ups[] = {{"Cy", 0, 0}, {"Di", 1, column._moveUpDelay}};
  for (std::size_t i = 0; i < 2; ++i) {
    const PartyHudSlide& s = slides[2 + i];
    EXPECT_EQ(NameOn(s.Object), ups[i].name);
    EXPECT_EQ(s.Axis, 'y');
    EXPECT_FLOAT_EQ(s.To, column.CalculateYPos(ups[i].row));
    EXPECT_FLOAT_EQ(s.Delay, ups[i].delay);
    EXPECT_EQ(s.Curve, engine::Ease::OutElastic);
  }
  // One completion for the removal of Ann and Bo together, one for the move-up.
  EXPECT_EQ(completions.size(), 2u);

  // The last one leaves and another joins: the move-up moves nothing and the add starts at once, on the
  // frame that just slid out; that slide's end no longer hides it.
  slides.clear();
  // Di holds the last row, so Cy stays at row 0 and no remaining frame has to change place. All
  // four changes below go into a single redraw.
  Leave("Di");
  Join("Eve");
  Join("Fay");
  Join("Gil");
  column.UpdatePartyMembers();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Column(), (std::vector<std::string>{"Cy", "Eve", "Fay", "Gil"}));
  for (auto* frame : column.ActiveFrames()) EXPECT_TRUE(frame->object().activeSelf()) << frame->_name->text;
  // Runs on for about two seconds at 60 frames each, so that a leftover end of Di's slide-out
  // would have time to hide a reused frame. Checking right after Settle alone could miss it.
  world.Pump(120);
  for (auto* frame : column.ActiveFrames()) EXPECT_TRUE(frame->object().activeSelf()) << frame->_name->text;
}

TEST_F(PartyHudTest, LeavingThePartyEmptiesTheColumn) {
  Spawn({"Ann", "Bo"});
  ASSERT_TRUE(Settle());
  // The party's end reaches the column through the player's own event.
  local.entity->GetController<PlayerPartyController>()->OnPartyDisbandPacket(
      std::make_shared<ServerPartyDisbandPacket>());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(layout.column->ActiveFrames().empty());
  world.Pump(120);
  // Freed frames stay children of the column and are merely inactive, so the search has to include
  // inactive objects.
  for (auto* frame : layout.column->object().GetComponentsInChildren<PartyMemberHudView>(true))
    EXPECT_FALSE(frame->object().activeSelf());
}

TEST_F(PartyHudTest, AFrameShowsThePartnersAvatar) {
  LoadPortraits();
  Spawn({});
  // The members are changed after Join but before the update, which is when the column first draws
  // them.
  auto ann = Join("Ann");
  ann->ClassType = 1;
  ann->Avatar = 1;
  auto bo = Join("Bo");
  bo->Avatar = 5;  // out of range: the class's first
  layout.column->UpdatePartyMembers();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Column(), (std::vector<std::string>{"Ann", "Bo"}));
  const auto& frames = layout.column->ActiveFrames();
  ASSERT_NE(frames[0]->_profileImage->sprite, nullptr);
  // Ann's avatar 1 picks the portrait numbered 1 of class 1. Bo keeps the default class, and his
  // avatar 5 falls back to number 0.
  EXPECT_EQ(frames[0]->_profileImage->sprite->name, "Female1");
  ASSERT_NE(frames[1]->_profileImage->sprite, nullptr);
  EXPECT_EQ(frames[1]->_profileImage->sprite->name, "Male0");
}

// Gives a maximum of 140 through the stat, which counts because the health controller below is
// built with a maximum of 0.
class PartnerHealthStats : public IEntityStatsCalculator {
 public:
  void CalculateStats(const varnhold::NetworkEntity&, StatTable& table) const override {
    table[StatType::Health] = 140;
  }
};

// A partner in view shows its health; at 0 the death mark shows for five seconds; out of view the frame
// greys out and dims.
TEST_F(PartyHudTest, APartnersFrameFollowsItsHealthAndItsPresence) {
  Player ann = MakeRemote([](PlayerEntity& p) {
    p.AddController<HealthController>(std::make_shared<HealthController>(70, 0));
    p.AddController<StatsController>(
        std::make_shared<StatsController>(std::make_shared<PartnerHealthStats>()));
  });
  Spawn({"Ann"});
  // Spawn drew Ann's frame under a random guid. After the entry takes the real entity's guid,
  // HideAll clears the column so that the next update adds her again and binds the frame to the
  // entity.
  party->PartyMembers.back()->PlayerGuid = ann.entity->PlayerGuid;
  layout.column->HideAll();
  ASSERT_TRUE(Settle());
  layout.column->UpdatePartyMembers();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(layout.column->ActiveFrames().size(), 1u);
  PartyMemberHudView& frame = *layout.column->ActiveFrames()[0];
  EXPECT_TRUE(frame.PlayerSpawned());
  EXPECT_EQ(frame._healthBar->CurrentTargetValue, 70);
  EXPECT_EQ(frame._healthBar->CurrentMaxValue, 140);
  EXPECT_FALSE(frame._greyFillBar->activeSelf());
  EXPECT_FALSE(frame._avatarFadeOut->activeSelf());

  // Writing the field does not tell the frame anything; the HealthModified event does. The frame
  // reacts within the send, as no frame is pumped before the death mark is checked.
  ann.entity->GetController<HealthController>()->Health = 0;
  EntityEventSystem::SendEvent(EventType::HealthModified, ann.entity.get(), nullptr);
  EXPECT_TRUE(frame._death->activeSelf());
  EXPECT_TRUE(frame._avatarFadeOut->activeSelf());
  // Five seconds at 60 frames each plus 30 more: 330 frames, half a second past the moment the
  // mark should go.
  world.Pump(static_cast<int>(PartyMemberHudView::WaitSecondsForDeath * 60) + 30);
  EXPECT_FALSE(frame._death->activeSelf());

  // Only the entity goes; Ann's party entry stays, so her frame remains in the column and changes
  // to its out-of-view look.
  auto gone = std::make_shared<ServerDestroyEntityPacket>();
  gone->ServerInstanceId = ann.entity->ServerGuid();
  players->OnServerDestroyEntityPacket(gone);
  EXPECT_FALSE(frame.PlayerSpawned());
  EXPECT_EQ(frame._healthBar->CurrentTargetValue, 0);
  EXPECT_EQ(frame._healthBar->CurrentMaxValue, 100);
  EXPECT_TRUE(frame._greyFillBar->activeSelf());
  EXPECT_TRUE(frame._avatarFadeOut->activeSelf());
}

TEST_F(PartyHudTest, TheToastNamesTheInviterCountsDownAndAnswers) {
  Spawn({}, PartyMemberRank::Invited);
  auto leader = Join("Mira");
  // Join adds plain members, so the rank is raised here to give the party a leader besides the
  // invited local player.
  leader->Rank = PartyMemberRank::Leader;
  struct Case {
    Guid inviter;
    std::string shown;
  };
  // The toast finds the name by looking up the inviter's guid among the party's entries. A guid
  // that is not in the party shows UnknownInviter instead.
  const std::vector<Case> cases{{leader->PlayerGuid, "Mira"},
                                {Guid::NewGuid(), PartyHudInviteView::UnknownInviter}};
  for (const Case& c : cases) {
    // The second pass runs while the first toast is still up, so it also shows that a new
    // invitation replaces the text. No frame is pumped afterwards, so the countdown still reads
    // the full 25.
    layout.view->ShowPartyInvite(c.inviter, world.ServerUtcNow() + TimeSpan::FromSeconds(25), false);
    EXPECT_TRUE(layout.invite->IsShowing());
    EXPECT_EQ(layout.invite->_inviteText->text, c.shown);
  }
  EXPECT_EQ(layout.invite->_countdownTimer->_countdownText->text, "25");
  ASSERT_FALSE(slides.empty());
  EXPECT_FLOAT_EQ(slides.back().From, engine::RectOf(*layout.invite->_animationStart).anchoredPosition().x);
  EXPECT_FLOAT_EQ(slides.back().To, layout.invite->InEndXLocation());
  EXPECT_EQ(slides.back().Curve, engine::Ease::OutElastic);
  // An invited player sees no column.
  EXPECT_TRUE(layout.column->ActiveFrames().empty());
  // Empties the packets sent so far, so the two counted below can only come from the buttons.
  TakeSent<ClientPartyInviteResultPacket>();
  layout.accept->onClick.Invoke();
  layout.decline->onClick.Invoke();
  const auto sent = TakeSent<ClientPartyInviteResultPacket>();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0]->Accepted);
  EXPECT_FALSE(sent[1]->Accepted);
  // The buttons leave the toast up; the party's answer takes it down.
  EXPECT_TRUE(layout.invite->IsShowing());
  // The toast may take some frames to leave, so its end is waited for, with 600 as the limit.
  layout.invite->Hide();
  EXPECT_TRUE(world.PumpUntil([&] { return !layout.invite->IsShowing(); }, 600));
}

}  // namespace
}  // namespace varnhold
