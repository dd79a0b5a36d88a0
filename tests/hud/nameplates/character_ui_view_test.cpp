/*
 * Feeds entity events, settings and target changes to a character's nameplate and checks what it
 * shows. MakePlate builds the plate and SetNetworkEntity ties it to an entity; events sent for
 * that entity and for the local player then update level, health and floating texts. The name
 * setting, the target and the fading of the health bar are picked up as frames run. The local
 * player, at combat level 20, is the yardstick for level colours. A plate subscribes while it is
 * enabled, so it is built inactive and switched on once its parts are set.
 */
#include "hud/nameplates/character_ui_view.h"

#include <functional>
#include <limits>
#include <vector>

#include "core/events/entity_event_data.h"
#include "core/services/network_entity_component.h"
#include "entities/characters/character_body_parts.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "hud/hud_fixture.h"

namespace varnhold {
namespace {

// Takes the place of the character's dissolve effect and counts calls to Show. The other calls do
// nothing and the callbacks passed in are not run, so a test can't wait for one.
class CountingDissolve : public engine::Component, public IDissolve {
 public:
  void DissolveMesh(Callback, std::optional<engine::Color>, float) override {}
  void ReMaterialize(Callback, std::optional<engine::Color>, float) override {}
  void Hide() override {}
  void Show() override { ++shows; }
  bool IsDissolved() const override { return false; }
  void ResetSetup() override {}
  int shows = 0;
};

// One character's body with its nameplate, as the body template holds it.
struct Plate {
  // None of these pointers own anything: the objects belong to the scene and go with the
  // character, so a Plate must not be used once its character is destroyed.
  engine::SceneObject* character = nullptr;
  NetworkEntityComponent* link = nullptr;
  CharacterUiView* view = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::Canvas* pvp = nullptr;
  engine::CanvasGroup* group = nullptr;
  CharacterNameView* name = nullptr;
  CharacterHealthView* health = nullptr;
  engine::CanvasGroup* healthGroup = nullptr;
  CharacterFactionView* faction = nullptr;
  TierView* tier = nullptr;
};

Plate MakePlate(engine::Engine& e, const std::string& name) {
  Plate p;
  p.character = &e.CreateObject(name);
  p.link = &p.character->AddComponent<NetworkEntityComponent>();
  p.character->AddComponent<CountingDissolve>();
  auto& root = e.CreateObject("Nameplate", p.character);
  // Kept inactive while the parts are added, so that the view's enabling code first runs at the
  // SetActive(true) below, when its references are in place.
  root.SetActive(false);
  p.canvas = &root.AddComponent<engine::Canvas>();
  p.group = &root.AddComponent<engine::CanvasGroup>();
  p.view = &root.AddComponent<CharacterUiView>();
  auto& nameObject = e.CreateObject("Name", &root);
  p.name = &nameObject.AddComponent<CharacterNameView>();
  p.name->NameText = &e.CreateObject("NameText", &nameObject).AddComponent<engine::Label>();
  p.name->LevelText = &e.CreateObject("LevelText", &nameObject).AddComponent<engine::Label>();
  // Starts hidden so that a test can see the level being set turn it on.
  p.name->LevelText->object().SetActive(false);
  auto& healthObject = e.CreateObject("Health", &root);
  p.health = &healthObject.AddComponent<CharacterHealthView>();
  p.healthGroup = &healthObject.AddComponent<engine::CanvasGroup>();
  p.health->HealthBar = &e.CreateObject("Bar", &healthObject).AddComponent<engine::Image>();
  p.health->TextSpawnPosition = &e.CreateObject("Numbers", &healthObject).transform();
  auto& factionObject = e.CreateObject("Faction", &root);
  p.faction = &factionObject.AddComponent<CharacterFactionView>();
  p.faction->_factionNameText = &factionObject.AddComponent<engine::Label>();
  auto& tierObject = e.CreateObject("Tier", &root);
  p.tier = &tierObject.AddComponent<TierView>();
  for (int i = 0; i < 3; ++i)
    p.tier->Stars.push_back(&e.CreateObject("Star", &tierObject).AddComponent<engine::Image>());
  p.view->ChatMessageTransform = &e.CreateObject("Chat", &root).transform();
  p.view->XpTransform = &e.CreateObject("Xp", &root).transform();
  p.view->MembershipBadge = &e.CreateObject("Member", &root);
  p.view->SubscriptionSilverBadge = &e.CreateObject("Silver", &root);
  p.view->SubscriptionGoldBadge = &e.CreateObject("Gold", &root);
  // Hangs under the character and not under the nameplate root, so it is not among the children
  // that a test walks after a death and has to be checked by itself.
  p.pvp = &e.CreateObject("PvpOnly", p.character).AddComponent<engine::Canvas>();
  p.view->PvpOnlyCanvas = p.pvp;
  root.SetActive(true);
  return p;
}

class Nameplates : public HudTest {
 protected:
  Nameplates() {
    Spawn([](FakeCharacter& c) { c.stats[StatType::CombatLevel] = 20; });
    e.Frame();
  }
  // Another character with its own event bus table.
  INetworkEntity& Character(bool player, std::int32_t level, std::int32_t maxHealth = 100) {
    // Entities are held by unique_ptr, so the returned reference stays good when a later call
    // makes the vector grow.
    std::unique_ptr<NetworkEntity> entity;
    if (player) {
      entity = MakeTestPlayer();
    } else {
      entity = MakeTestNpc();
    }
    FakeCharacter& c = Of(entity.get());
    c.stats[StatType::CombatLevel] = level;
    c.maxHealth = maxHealth;
    others.push_back(std::move(entity));
    return *others.back();
  }
  void SendTo(INetworkEntity& entity, EventType type, std::shared_ptr<IEventData> data = nullptr) {
    // StatsModified goes through the fake character's StatsChanged, and any data passed along is
    // dropped; the other types are sent as given.
    if (type == EventType::StatsModified) {
      Of(&entity).StatsChanged();
      return;
    }
    EntityEventSystem::SendEvent(type, &entity, std::move(data));
  }
  // The numbers travel in the event alone. The fake character's own health is not touched, so a
  // test has to keep successive calls consistent by itself.
  void Health(INetworkEntity& entity, std::int32_t previous, std::int32_t now) {
    auto d = std::make_shared<HealthModifiedEventData>();
    d->PreviousHealth = previous;
    d->Health = now;
    SendTo(entity, EventType::HealthModified, d);
  }
  void State(INetworkEntity& entity, CharacterState s) {
    auto d = std::make_shared<CharacterStateUpdatedEventData>();
    d->CharacterState = s;
    SendTo(entity, EventType::CharacterStateUpdated, d);
  }
  std::vector<std::string> Floated() {
    std::vector<std::string> out;
    // Joins kind and text over the whole history, so a test sees texts pile up from its start or
    // from the last ClearHistory.
    for (const auto& s : e.floatingText().History()) out.push_back(s.kind + ":" + s.text);
    return out;
  }

  // The input manager's selection marker put on a character (or taken off), as a tap does.
  void Target(engine::SceneObject* character) {
    // Built on first use, so tests without targeting run with no input manager. The object stays
    // inactive until the projector is set, because the manager needs it when it wakes and Target
    // is used right afterwards.
    if (!input) {
      auto& marker = e.CreateObject("Selection");
      marker.AddComponent<FollowTarget>();
      auto& o = e.CreateObject("Input");
      o.SetActive(false);
      input = &o.AddComponent<InputManager>();
      input->TargetSelectedProjector = &marker;
      o.SetActive(true);
    }
    if (character) {
      input->Target->SetTarget(character, {});
    } else {
      input->Target->TargetLost();
    }
  }

  std::vector<std::unique_ptr<NetworkEntity>> others;
  InputManager* input = nullptr;
};

struct ColorCase {
  std::int32_t level;
  std::optional<std::int32_t> local;
  engine::Color color;
};

TEST_F(Nameplates, LevelColourTable) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const engine::Color green{0, 1, 0, 1}, yellow{1, 235.f / 255, 4.f / 255, 1}, red{1, 0, 0, 1};
  // Below the local level is green, equal is yellow, 1 to 4 above is orange and 5 or more above is
  // red; with no local level it is green. So against 20, level 24 is orange and 25 red. In the row
  // of kMax against kMin even the plain difference does not fit 32 bits, so subtracting the levels
  // is no way round the overflow either.
  const ColorCase cases[] = {{30, std::nullopt, green},
                             {19, 20, green},
                             {20, 20, yellow},
                             {21, 20, CharacterNameView::Orange},
                             {24, 20, CharacterNameView::Orange},
                             {25, 20, red},
                             {90, 20, red},
                             // Extreme levels from the server: the local level plus five does not wrap.
                             {kMax, kMax - 4, CharacterNameView::Orange},
                             {kMax, kMax - 5, red},
                             {kMax, kMax - 1, CharacterNameView::Orange},
                             {kMax - 1, kMax, green},
                             {kMax, kMax, yellow},
                             {kMin, kMin, yellow},
                             {kMin + 4, kMin, CharacterNameView::Orange},
                             {kMax, kMin, red},
                             {kMin, kMax, green}};
  for (const ColorCase& c : cases) {
    EXPECT_EQ(CharacterNameView::LevelColor(c.level, c.local), c.color) << c.level;
  }
  // The rich-label kind of the view follows the same rule.
  auto& o = e.CreateObject("Tmp");
  auto& tmp = o.AddComponent<CharacterNameViewTMP>();
  tmp.LevelText = &e.CreateObject("Level", &o).AddComponent<engine::Label>();
  tmp.LevelText->kind = engine::TextKind::Rich;
  tmp.LevelText->object().SetActive(false);
  // No local level is passed in: 24 comes out orange because it is held against the fixture's
  // player at 20.
  tmp.SetLevel(24);
  EXPECT_TRUE(tmp.LevelText->object().activeSelf());
  EXPECT_EQ(tmp.LevelText->text, "(24)");
  EXPECT_EQ(tmp.LevelText->color, CharacterNameView::Orange);
}

TEST_F(Nameplates, MonstersAreColouredAgainstTheLocalPlayerAndRecolourOnItsLevelUp) {
  INetworkEntity& four = Character(false, 24);
  INetworkEntity& five = Character(false, 25);
  Plate a = MakePlate(e, "Four"), b = MakePlate(e, "Five");
  a.link->SetNetworkEntity(&four);
  b.link->SetNetworkEntity(&five);
  // The events follow the linking, since a plate hears an entity's events once it is tied to it.
  SendTo(four, EventType::StatsModified);
  SendTo(five, EventType::StatsModified);
  EXPECT_TRUE(a.name->LevelText->object().activeSelf());
  EXPECT_EQ(a.name->LevelText->text, "(24)");
  EXPECT_EQ(a.name->LevelText->color, CharacterNameView::Orange);
  EXPECT_EQ(b.name->LevelText->color, (engine::Color{1, 0, 0, 1}));
  Local().stats[StatType::CombatLevel] = 24;
  // Neither monster gets an event here; both plates recolour on the local player's own. The gaps
  // shrink from 4 and 5 to 0 and 1, hence yellow and orange.
  Send(EventType::StatsModified);
  EXPECT_EQ(a.name->LevelText->color, (engine::Color{1, 235.f / 255, 4.f / 255, 1}));
  EXPECT_EQ(b.name->LevelText->color, CharacterNameView::Orange);
}

TEST_F(Nameplates, AnEnemyShowsItsTierStars) {
  INetworkEntity& enemy = Character(false, 3);
  Of(&enemy).SetEnemyTier(2);
  Plate p = MakePlate(e, "Enemy");
  p.link->SetNetworkEntity(&enemy);
  SendTo(enemy, EventType::StatsModified);
  // Stars light up from the first: tier 2 shows the first two and leaves the third off.
  EXPECT_TRUE(p.tier->Stars[0]->object().activeSelf());
  EXPECT_TRUE(p.tier->Stars[1]->object().activeSelf());
  EXPECT_FALSE(p.tier->Stars[2]->object().activeSelf());
}

TEST_F(Nameplates, ReviveDamageAndHealing) {
  INetworkEntity& other = Character(true, 20, 200);
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  EXPECT_FALSE(p.health->object().activeSelf());
  // Rising from 0 is what makes this a revive; the later rise from 138 to 160 is healing and does
  // float a number.
  Health(other, 0, 150);
  EXPECT_FALSE(p.health->object().activeSelf()) << "a revive shows no bar";
  EXPECT_TRUE(Floated().empty()) << "and no number";
  Health(other, 150, 138);
  EXPECT_TRUE(p.health->object().activeSelf());
  // 138 of a maximum of 200.
  EXPECT_FLOAT_EQ(p.health->HealthBar->fillAmount(), 0.69f);
  Health(other, 138, 160);
  // Equal values float nothing, which is why the list below has two entries for three events.
  Health(other, 160, 160);
  EXPECT_EQ(Floated(), (std::vector<std::string>{"damage:-12", "health:+22"}));
}

TEST_F(Nameplates, TheMaximumFallsBackToTheHealthStat) {
  // With the maximum at 0 the bar divides by the Health stat instead, so 10 of 40 fills a quarter.
  INetworkEntity& other = Character(false, 20, 0);
  Of(&other).stats[StatType::Health] = 40;
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  Health(other, 40, 10);
  EXPECT_FLOAT_EQ(p.health->HealthBar->fillAmount(), 0.25f);
}

TEST_F(Nameplates, TheHealthBarFadesOnTheFrameClock) {
  INetworkEntity& other = Character(false, 20);
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  Health(other, 100, 90);
  // Full alpha until half a second before five seconds (frames of 0.05 s).
  e.RunFrames(89);
  // 89 frames make 4.45 s, just short of the 4.5 s at which the fade begins.
  EXPECT_FLOAT_EQ(p.healthGroup->alpha, 1);
  e.RunFrames(2);
  // Each frame takes min(1, 2 x 0.05) of what is left.
  EXPECT_LT(p.healthGroup->alpha, 1);
  // The bound is 0.9 x 0.9, which leaves room for one or two fade steps in the last two frames.
  EXPECT_GE(p.healthGroup->alpha, 0.81f - 1e-5f);
  // At a tenth per frame, alpha falls from 1 to 0.01 in about 44 steps, so 100 frames leave ample
  // room.
  EXPECT_TRUE(e.RunUntil([&] { return !p.health->object().activeSelf(); }, 100));
  EXPECT_LE(p.healthGroup->alpha, 0.01f);
  // A new change shows it again at full alpha.
  Health(other, 90, 80);
  EXPECT_TRUE(p.health->object().activeSelf());
  EXPECT_FLOAT_EQ(p.healthGroup->alpha, 1);
}

TEST_F(Nameplates, DeadHidesEverythingAndIdleBringsItBack) {
  INetworkEntity& other = Character(true, 20);
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  // Puts the bar up first, so that dying has a visible bar to hide.
  Health(other, 100, 50);
  State(other, CharacterState::Dead);
  for (const auto& child : p.view->object().children()) EXPECT_FALSE(child->activeSelf()) << child->name;
  EXPECT_FLOAT_EQ(p.healthGroup->alpha, 0);
  // Leaving Dead is not enough: Work keeps the plate hidden, and it takes Idle to bring it back.
  State(other, CharacterState::Work);
  EXPECT_FALSE(p.name->object().activeSelf());
  settings->ShowNames = true;
  State(other, CharacterState::Idle);
  // Covers each direct child, the health bar and the badges included. The two canvases are checked
  // through enabled, which is separate from an object being active.
  for (const auto& child : p.view->object().children()) EXPECT_TRUE(child->activeSelf()) << child->name;
  EXPECT_TRUE(p.canvas->enabled());
  EXPECT_FALSE(p.pvp->enabled());
}

TEST_F(Nameplates, ATargetKeepsItsNameWhileNamesAreOff) {
  INetworkEntity& other = Character(true, 20);
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  EXPECT_TRUE(p.canvas->enabled());
  settings->ShowNames = false;
  e.Frame();
  EXPECT_FALSE(p.canvas->enabled());
  // The canvases trade places here: the PvP one comes on as the name canvas goes off.
  EXPECT_TRUE(p.pvp->enabled());
  Target(p.character);
  e.Frame();
  EXPECT_TRUE(p.canvas->enabled());
  EXPECT_FALSE(p.pvp->enabled());
  Target(nullptr);
  e.Frame();
  EXPECT_FALSE(p.canvas->enabled());

  // While targeted a change of the setting waits until the target moves away.
  settings->ShowNames = true;
  e.Frame();
  EXPECT_TRUE(p.canvas->enabled());
  // The target and the setting change before the same frame, and the target wins: the names stay
  // on until it is lost.
  Target(p.character);
  settings->ShowNames = false;
  e.RunFrames(3);
  EXPECT_TRUE(p.canvas->enabled());
  Target(nullptr);
  e.Frame();
  EXPECT_FALSE(p.canvas->enabled());
}

TEST_F(Nameplates, FloatingTextsOfChatAndTheLocalPlayersGains) {
  Plate mine = MakePlate(e, "Local");
  mine.link->SetNetworkEntity(players->localPlayer.get());
  EXPECT_FALSE(mine.pvp->enabled());
  auto chat = std::make_shared<ChatMessageEventData>();
  chat->Message = "<color=red>hi</color>";
  Send(EventType::NearbyChatMessage, chat);
  Send(EventType::PartyChatMessage, chat);
  ASSERT_EQ(e.floatingText().History().size(), 2u);
  // Tags typed into chat are escaped, so they show as text and do not colour the bubble.
  EXPECT_EQ(e.floatingText().History()[0].text, engine::EscapeRichText("<color=red>hi</color>"));
  EXPECT_TRUE(e.floatingText().History()[0].bubble);
  EXPECT_EQ(e.floatingText().History()[0].anchor, mine.view->ChatMessageTransform);
  EXPECT_EQ(e.floatingText().History()[1].kind, "party_chat");
  e.floatingText().ClearHistory();

  // The difference is left as constructed, and such an event floats nothing; the history below
  // holds just the 1250.
  auto none = std::make_shared<AddXpEventData>();
  Send(EventType::AddXp, none);
  auto xp = std::make_shared<AddXpEventData>();
  xp->TotalDifferenceInXp = 1250;
  Send(EventType::AddXp, xp);
  auto ep = std::make_shared<UpdateEldrithPointsEventData>();
  ep->AddedEp = 3;
  Send(EventType::PlayerEldrithPointsUpdate, ep);
  EXPECT_EQ(Floated(), std::vector<std::string>{"experience:+1250 XP"});
  // The points text is not in the history right after its event but arrives within 11 frames, or
  // 0.55 s, so the two gains appear one after the other.
  e.RunFrames(11);
  EXPECT_EQ(Floated(), (std::vector<std::string>{"experience:+1250 XP", "points:+3 EP"}));

  // Another character's gains float nothing.
  INetworkEntity& other = Character(true, 20);
  Plate theirs = MakePlate(e, "Other");
  theirs.link->SetNetworkEntity(&other);
  // The same event that floated a text for the local player, now sent for another one whose plate
  // is linked too; the count stays at two.
  SendTo(other, EventType::AddXp, xp);
  EXPECT_EQ(Floated().size(), 2u);
}

TEST_F(Nameplates, NameMembershipAndFaction) {
  INetworkEntity& other = Character(true, 20);
  Of(&other).membership = MembershipType::SubscriptionSilver;
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  p.view->SetName("<color=#fff>Ash</color>", "Emberfall", false, true);
  // The name keeps its markup, unlike chat messages, which are escaped.
  EXPECT_EQ(p.name->NameText->text, "<color=#fff>Ash</color>");
  EXPECT_EQ(p.name->NameText->alignment, engine::TextAlign::Center);
  // Silver shows its own badge in place of the plain membership one, not in addition to it.
  EXPECT_FALSE(p.view->MembershipBadge->activeSelf());
  EXPECT_TRUE(p.view->SubscriptionSilverBadge->activeSelf());
  EXPECT_FALSE(p.view->SubscriptionGoldBadge->activeSelf());
  EXPECT_TRUE(p.faction->object().activeSelf());
  EXPECT_EQ(p.faction->_factionNameText->text, "<other:Emberfall>");
  p.view->SetName("Ash", "", false, false);
  EXPECT_FALSE(p.faction->object().activeSelf());
}

TEST_F(Nameplates, APooledPlateListensOnlyWhileEnabled) {
  INetworkEntity& other = Character(true, 20);
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  EXPECT_TRUE(p.view->IsSubscribed());
  // The raw pointer is still good after the character is destroyed, because the entity belongs to
  // the fixture's list and not to the plate.
  auto* observer = other.EventInstanceObserver().get();
  EXPECT_EQ(observer->SubscriberCount(EventType::HealthModified), 1u);
  p.view->object().SetActive(false);
  EXPECT_EQ(observer->SubscriberCount(EventType::HealthModified), 0u);
  // A plate also listens to the local player, for the level colours. That subscription has to go
  // as well, or a pooled plate would still be called on a level-up.
  EXPECT_EQ(players->localPlayer->EventInstanceObserver()->SubscriberCount(EventType::StatsModified), 0u);
  p.view->object().SetActive(true);
  EXPECT_EQ(observer->SubscriberCount(EventType::HealthModified), 1u);
  // One Show from the first enabling in MakePlate and one from the enabling just above.
  EXPECT_EQ(p.character->GetComponent<CountingDissolve>()->shows, 2);
  e.RunFrames(25);
  // The plate's group is at full alpha again after 25 frames, or 1.25 s.
  EXPECT_FLOAT_EQ(p.group->alpha, 1);
  // Destroyed while still enabled, so the subscriptions have to be dropped without a separate
  // SetActive(false) beforehand.
  e.Destroy(p.character);
  e.Frame();
  EXPECT_EQ(observer->SubscriberCount(EventType::HealthModified), 0u);
}

// Frame by frame, the name canvas and the health bar under the setting, the target and changes made by
// others; the frames in between that change nothing leave every part as it is.
TEST_F(Nameplates, NamesAndTheHealthBarFollowEachChangeFrameByFrame) {
  INetworkEntity& other = Character(true, 20);
  Plate p = MakePlate(e, "Other");
  p.link->SetNetworkEntity(&other);
  struct Step {
    const char* name;
    std::function<void()> change;
    bool canvas, pvp;
  };
  // Each step starts from the state the last one left. With names off and no target, a canvas
  // turned on by others stays on, as nothing the view follows has changed. Targeting then finds it
  // on already and leaves the PvP canvas on too. Turning the canvas off under a target makes the
  // view turn it back on and the PvP one off. Losing the target applies the setting again.
  const std::vector<Step> steps = {
      {"names on and targeted", [&] { Target(p.character); }, true, false},
      {"the target goes", [&] { Target(nullptr); }, true, false},
      {"names off", [&] { settings->ShowNames = false; }, false, true},
      {"another turns the canvas on", [&] { p.canvas->SetEnabled(true); }, true, true},
      {"targeted with the canvas on", [&] { Target(p.character); }, true, true},
      {"another turns the canvas off while targeted", [&] { p.canvas->SetEnabled(false); }, true, false},
      {"the target goes with names off", [&] { Target(nullptr); }, false, true},
      {"names on again", [&] { settings->ShowNames = true; }, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    e.Frame();
    EXPECT_EQ(p.canvas->enabled(), step.canvas);
    EXPECT_EQ(p.pvp->enabled(), step.pvp);
    // Two more frames with no change must not flip either canvas back.
    e.RunFrames(2);
    EXPECT_EQ(p.canvas->enabled(), step.canvas);
    EXPECT_EQ(p.pvp->enabled(), step.pvp);
  }

  // A hidden bar keeps what it was given; one that another shows fades from there.
  ASSERT_FALSE(p.health->object().activeSelf());
  p.healthGroup->alpha = 0.5f;
  // The fade skips a hidden bar, so these frames leave its alpha alone.
  e.RunFrames(3);
  EXPECT_EQ(p.healthGroup->alpha, 0.5f);
  p.health->object().SetActive(true);
  // No health event was sent in this test, so no period of full alpha holds the bar: it fades in
  // its first visible frame, where a step of a tenth takes 0.5 to 0.45.
  e.Frame();
  EXPECT_LT(p.healthGroup->alpha, 0.5f);
  EXPECT_GT(p.healthGroup->alpha, 0.f);
}

}  // namespace
}  // namespace varnhold
