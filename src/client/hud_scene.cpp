/*
 * Assembles the in-game HUD on one canvas, from its own portrait, action row and badge columns and
 * from the builders of other HUD parts. Most sections follow one pattern: create the widgets, add
 * a view component, and hand the view pointers to the widgets it drives. Clicks go through a Ref
 * to an action component on the button, tested before use, so a click after the action is gone
 * does nothing. Build's order matters, because the later binding passes look up earlier objects by
 * name and skip those they do not find.
 */
#include "client/hud_scene.h"

#include <string>

#include "client/helper_scene.h"
#include "client/hud_buttons.h"
#include "client/hud_shell.h"
#include "client/item_hud.h"
#include "client/map_scenes.h"
#include "client/pvp_hud.h"
#include "client/quick_action_hud.h"
#include "engine/anim/animator.h"
#include "engine/ui/widgets.h"
#include "hud/actions/popup_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/areas/hud_display_areas.h"
#include "hud/badges/local_badge_buttons.h"
#include "hud/channels/channel_select_builder.h"
#include "hud/combat/combat_hud_builder.h"
#include "hud/combat/fight_hud_builder.h"
#include "hud/combat/training_skills_view.h"
#include "hud/local/local_player_views.h"
#include "hud/local/xp_bars_builder.h"
#include "hud/world/world_object_action_ui.h"
#include "hud/world/world_ui_manager.h"
#include "quests/ui/active_quest_view.h"
#include "quests/ui/active_quest_view_builder.h"
#include "shared/text/attributes.h"
#include "social/party/party_hud_builder.h"
#include "ui/framework/button_cool_down_view.h"
#include "ui/framework/panel_widgets.h"
#include "ui/framework/progress_bar.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

void BuildLocalPlayer(engine::SceneObject& hud) {
  engine::SceneObject& portrait = B::Rect(hud, "LocalPlayer", {-800, 430}, {300, 160});
  auto& avatar = portrait.AddComponent<LocalAvatarView>();
  avatar.AvatarImage = &B::Image(portrait, "Avatar", {-90, 0}, {120, 120});
  // The portrait is round.
  avatar.AvatarImage->object().AddComponent<CircleMask>();
  avatar._partyLeader = &B::Rect(portrait, "PartyLeader", {-130, 50}, {32, 32});
  avatar.NewRequestsIcon = &B::Rect(portrait, "NewRequests", {-50, 50}, {32, 32});

  engine::SceneObject& health = B::Rect(portrait, "HealthBar", {60, -20}, {180, 24});
  auto& bar = health.AddComponent<UiProgressBar>();
  bar.TopFill = &B::Image(health, "Fill", {0, 0}, {180, 24});
  bar.Text = &B::Label(health, "Text", {0, 0}, {180, 24});
  // The view gets no pointer to the bar here; sharing one object is what ties the two together in
  // this function.
  health.AddComponent<LocalHealthView>();

  // The mount button beside the portrait: the equipped mount's icon, its cooldown overlay, and a press
  // that asks the player's mount controller.
  engine::Button& mountButton = B::Button(portrait, "MountButton", {200, 40}, {80, 80});
  engine::SceneObject& mountObject = mountButton.object();
  auto& mountCoolDown = mountObject.AddComponent<ButtonCoolDownView>();
  mountCoolDown.Button = &mountButton;
  // The cooldown view and the mount view share this container, so a change to the object's layout
  // or visibility concerns both.
  mountCoolDown.ButtonContainer = &mountObject;
  mountCoolDown.Cooldown = &B::Image(mountObject, "Cooldown", {0, 0}, {80, 80});
  auto& mount = mountObject.AddComponent<ToggleMountHUDView>();
  mount.ButtonContainer = &mountObject;
  mount.Image = &B::Image(mountObject, "MountIcon", {0, 0}, {72, 72});
  mount.Placeholder = &B::Rect(mountObject, "Placeholder", {0, 0}, {72, 72});
  engine::Ref<ToggleMountHUDView> mountView(&mount);
  mountButton.onClick += [mountView] {
    if (mountView) mountView->ToggleMount();
  };

  engine::SceneObject& zone = B::Rect(hud, "ZoneEntered", {0, 300}, {900, 160});
  // The animator is added before the banner view, so it is already on the object when the view
  // arrives.
  zone.AddComponent<engine::Animator>();
  auto& banner = zone.AddComponent<ZoneEnteredView>();
  banner.ZoneName = &B::Label(zone, "ZoneName", {0, 30}, {900, 80});
  banner.ZoneLevel = &B::Label(zone, "ZoneLevel", {0, -40}, {900, 60});
}

// One slot button per place in the row, and one action button per action kind, ordered as the enumeration
// lists them (attacks before the rest).
void BuildActionRow(engine::SceneObject& hud) {
  // Right of the quick-action tabs and left of the shortcut column.
  engine::SceneObject& rowObject = B::Rect(hud, "WorldObjectActions", {170, -400}, {960, 140});
  auto& row = rowObject.AddComponent<WorldObjectActionUI>();
  for (int i = 0; i < HudScene::SlotCount; ++i) {
    // Slots are 150 wide and 160 apart, which leaves gaps of 10. The first is centred at -400 and
    // the sixth at 400, reaching 475 of the row's half width of 480, so a seventh would not fit.
    const float x = -400.0f + 160.0f * static_cast<float>(i);
    engine::Button& holder = B::Button(rowObject, "SlotButton" + std::to_string(i), {x, 0}, {150, 120});
    // What the row receives is the empty Slot inside the button, not the button itself.
    // FightPlayer::RowButton depends on this nesting: it reads the slot's first child to learn the
    // action and takes the slot's parent as the thing to press.
    row.ActionParents.push_back(&B::Rect(holder.object(), "Slot", {0, 0}, {150, 120}));
  }
  std::int32_t priority = 0;
  for (const auto& member : EnumTraits<ActionTypes>::Members()) {
    if (member.Value == ActionTypes::None) continue;
    // A plain rect without a Button, since presses arrive through the slot's button. The name is
    // built from the enumeration member, and the helper hooks look for it: the Attack member
    // becomes "AttackButton".
    engine::SceneObject& buttonObject =
        B::Rect(rowObject, std::string(member.Name) + "Button", {0, 0}, {150, 120});
    buttonObject.AddComponent<engine::Animator>();
    B::Label(buttonObject, "Text", {0, 0}, {150, 120}, member.Name);
    auto& button = buttonObject.AddComponent<WorldObjectActionButtonUI>();
    button.ActionType = member.Value;
    // Counts only the members that get a button: the first one other than None has priority 0, the
    // next 1. Reordering the enumeration therefore changes the priorities.
    button.Priority = priority++;
    row.ButtonActions.push_back(&button);
  }
}

// The shortcut buttons with their badges, and the social panel with one badge per button and one on its
// expand button; each badge lights from the local player's owners.
void BuildBadges(engine::SceneObject& hud) {
  engine::SceneObject& shortcuts = B::Rect(hud, "Shortcuts", {820, -210}, {240, 480});
  // Returns the badge rather than the button, because the badge is what most views need; callers
  // reach the button through parent(). The badge starts hidden until a view shows it.
  auto badged = [&shortcuts](const std::string& name, float y) -> engine::SceneObject& {
    engine::Button& button = B::Button(shortcuts, name + "Button", {0, y}, {200, 80}, name);
    engine::SceneObject& badge = B::Rect(button.object(), "Badge", {80, 30}, {24, 24});
    badge.SetActive(false);
    return badge;
  };
  engine::SceneObject& bagBadge = badged("Bag", 180);
  auto& openBag = bagBadge.parent()->AddComponent<OpenBagInventory>();
  engine::Ref<OpenBagInventory> openBagRef(&openBag);
  bagBadge.parent()->GetComponent<engine::Button>()->onClick += [openBagRef] {
    if (openBagRef) openBagRef->Run();
  };
  // The views sit on the column object, not on the single buttons, and reach their widgets through
  // the pointers set here.
  shortcuts.AddComponent<LocalBagButtonView>().MarketplaceNotification = &bagBadge;
  engine::SceneObject& guildBadge = badged("Guild", 90);
  shortcuts.AddComponent<LocalGuildButtonView>().NewInvitesOrRequests = &guildBadge;
  engine::SceneObject& questBadge = badged("Quest", 0);
  shortcuts.AddComponent<LocalQuestButtonView>().NotificationIcon = &questBadge;
  engine::SceneObject& questsBadge = badged("Quests", -90);
  // This view is handed the whole button, whereas the quest view above gets just its badge.
  shortcuts.AddComponent<LocalQuestsButtonView>().Button = questsBadge.parent();
  // Both quest buttons open the quest log, which is where their notifications are read.
  for (engine::SceneObject* questButton : {questBadge.parent(), questsBadge.parent()}) {
    engine::Ref<OpenQuestLog> openLog(&questButton->AddComponent<OpenQuestLog>());
    questButton->GetComponent<engine::Button>()->onClick += [openLog] {
      if (openLog) openLog->Run();
    };
  }
  engine::SceneObject& shopBadge = badged("Shop", -180);
  auto& shop = shortcuts.AddComponent<LocalShopButtonView>();
  shop.Button = shopBadge.parent();
  shop.NotificationIcon = &shopBadge;

  engine::SceneObject& social = B::Rect(hud, "SocialPanel", {-820, 0}, {240, 520});
  auto& panel = social.AddComponent<SocialPanelDisplayAreaUi>();
  engine::Button& expand = B::Button(social, "Expand", {0, 230}, {200, 60}, "Social");
  panel._expandButtonAlert = &B::Rect(expand.object(), "Badge", {80, 20}, {24, 24});
  // Points at the panel's own fields, so the loop can fill them as it creates the badges. The
  // order must match names below and the index tests in the loop: i = 3 is Collections, placed at
  // 140 - 270 = -130, with its badge stored in _collectionsButtonAlert.
  engine::SceneObject** alerts[] = {&panel._newsButtonAlert, &panel._friendsButtonAlert,
                                    &panel._guildButtonAlert, &panel._collectionsButtonAlert,
                                    &panel._workersButtonAlert};
  const char* names[] = {"News", "Friends", "Guild", "Collections", "Workers"};
  for (int i = 0; i < 5; ++i) {
    engine::Button& button =
        B::Button(social, names[i], {0, 140.0f - 90.0f * static_cast<float>(i)}, {200, 80}, names[i]);
    *alerts[i] = &B::Rect(button.object(), "Badge", {80, 30}, {24, 24});
    // Index 0, News, gets no action in this loop; HudButtons::Bind wires it later.
    if (i == 1) {
      engine::Ref<OpenFriendsPopup> action(&button.object().AddComponent<OpenFriendsPopup>());
      button.onClick += [action] {
        if (action) action->Run();
      };
    }
    if (i == 2) {
      engine::Ref<OpenGuildView> action(&button.object().AddComponent<OpenGuildView>());
      button.onClick += [action] {
        if (action) action->Run();
      };
    }
    if (i == 3) {
      engine::Ref<OpenCollectionsScreen> action(&button.object().AddComponent<OpenCollectionsScreen>());
      button.onClick += [action] {
        if (action) action->Run();
      };
    }
    if (i == 4) {
      engine::Ref<OpenWorkersPopup> action(&button.object().AddComponent<OpenWorkersPopup>());
      button.onClick += [action] {
        if (action) action->Run();
      };
    }
  }
  // All six badges start hidden, the expand button's included, so none shows before there is
  // something to report.
  for (engine::SceneObject* badge :
       {panel._expandButtonAlert, panel._newsButtonAlert, panel._friendsButtonAlert, panel._guildButtonAlert,
        panel._collectionsButtonAlert, panel._workersButtonAlert})
    badge->SetActive(false);
}

}  // namespace

void HudScene::Build(engine::Scene& scene) {
  scene.CreateObject("WorldUIManager").AddComponent<WorldUIManager>();
  // Comes before the canvas and its buttons, so the helper manager already exists when they are
  // created.
  HelperScene::Build(scene);
  HudShell::AddManager(scene);
  engine::SceneObject& hud = B::Canvas(scene, "HUD", 5).object();
  ChannelSelectBuilder::BuildHudEntry(hud);
  // The settings button opens the settings screen, where the account panel sits.
  engine::Button& settings = B::Button(hud, "SettingsButton", {880, 380}, {120, 80}, "Settings");
  engine::Ref<OpenSettingsView> openSettings(&settings.object().AddComponent<OpenSettingsView>());
  settings.onClick += [openSettings] {
    if (openSettings) openSettings->Run();
  };
  engine::Button& equipment = B::Button(hud, "EquipmentButton", {740, 380}, {120, 80}, "Equipment");
  engine::Ref<OpenEquipment> openEquipment(&equipment.object().AddComponent<OpenEquipment>());
  equipment.onClick += [openEquipment] {
    if (openEquipment) openEquipment->Run();
  };
  engine::Button& wardrobe = B::Button(hud, "WardrobeButton", {600, 380}, {120, 80}, "Wardrobe");
  engine::Ref<OpenWardrobe> openWardrobe(&wardrobe.object().AddComponent<OpenWardrobe>());
  wardrobe.onClick += [openWardrobe] {
    if (openWardrobe) openWardrobe->Run();
  };
  const CombatHud combat = CombatHudBuilder::Build(hud);
  // The training view may be absent, in which case the quick actions are built with null in its
  // place.
  QuickActionHud::Build(hud, combat.training ? &combat.training->object() : nullptr);
  BuildLocalPlayer(hud);
  PartyHudLayout::Build(hud);
  TrainingXpBarsBuilder::Build(hud);
  BuildBadges(hud);
  BuildActionRow(hud);
  FightHud::Build(hud);
  PvpHud::BuildHudViews(hud);
  ItemHud::Build(hud);
  MapScenes::BuildHudMinimap(hud);
  // Has to follow the portrait, the badges and the social panel: it adds the News shortcut to the
  // "Shortcuts" column, moves the panel's buttons onto sliding content and makes the avatar
  // clickable. Run earlier, it would find none of them and return without a word.
  HudButtons::Bind(hud);
  // Follows the action row and the badge columns, whose buttons it looks up by name.
  HelperScene::HookHudButtons(hud);
  // The tracker shows and hides with the HUD.
  auto& hudView = hud.AddComponent<HudView>();
  hudView._activeQuestView = &ActiveQuestViewBuilder::Build(hud);
  // Comes last, when the widgets are in place and hudView already has its quest tracker; a new HUD
  // part belongs above it.
  HudShell::Attach(hud, hudView);
}

}  // namespace varnhold
