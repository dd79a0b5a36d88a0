/*
 * Builds the guild screen and the guild search screen entirely in code, and finds their views
 * again in a loaded scene. Each Build switches its canvas off, adds the view, tabs and pages,
 * fills the views' public widget references, and switches the canvas on as its last step, so no
 * component becomes active half wired. The page builders work alike: they create the widgets under
 * a page object, attach the handlers and store the finished page component in the screen's view.
 * Handlers capture an engine::Ref to their component and test it at the press, because a button
 * can outlive what it acts on.
 */
#include "social/guilds/guild_windows.h"

#include <string>

#include "hud/actions/screen_actions.h"
#include "shared/guilds/guild_constants.h"
#include "social/friends/player_friend_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using GuildUi = UiBuilder;

// A press after the component has gone does nothing.
template <class T>
void GuildBind(engine::Button& button, T& target, void (T::*method)()) {
  // Capturing a Ref and not the reference itself is what makes the test at the press possible; a
  // captured reference would dangle silently. Fits methods without arguments; handlers that pass a
  // value, such as a tab or a filter, use their own lambda.
  engine::Ref<T> ref(&target);
  button.onClick += [ref, method] {
    if (ref) (ref.get()->*method)();
  };
}

// Adds a button of fixed size 220 by 70 and returns its scene object, the form in which the views
// store what they show and hide. Callers that need the Button itself use GuildUi::Button directly.
engine::SceneObject& GuildButton(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                 const std::string& caption, std::function<void()> onClick) {
  engine::Button& button = GuildUi::Button(parent, name, offset, {220, 70}, caption);
  button.onClick += std::move(onClick);
  return button.object();
}

// Creates one tab per name and appends the buttons to the caller's vector in the same order. The
// vector isn't cleared, so it must arrive empty for its positions to match the tab numbers.
TabGroup& GuildTabs(engine::SceneObject& parent, const std::vector<std::string>& names,
                    std::vector<engine::Button*>& buttons) {
  engine::SceneObject& strip = GuildUi::Rect(parent, "Tabs", {-300, 480}, {1000, 80});
  auto& tabs = strip.AddComponent<TabGroup>();
  tabs.TabActive = std::make_shared<engine::Sprite>();
  tabs.TabInactive = std::make_shared<engine::Sprite>();
  std::vector<engine::Image*> images;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Tabs are 220 wide and start 230 apart, which leaves a gap of 10. Four names give x = -300,
    // -70, 160 and 390.
    engine::Button& tab =
        GuildUi::Button(strip, names[i], {-300.f + 230.f * static_cast<float>(i), 0}, {220, 80}, names[i]);
    // Image and button are pushed in the same pass, so index i means the same tab in the tab group
    // and in the caller's handlers.
    images.push_back(tab.object().GetComponent<engine::Image>());
    buttons.push_back(&tab);
  }
  tabs.SetGroup(images);
  return tabs;
}

// Shared by both screens. The closing action is a component on the button's own object, so the two
// live and go together.
void GuildCloseButton(engine::SceneObject& content) {
  engine::Button& close = GuildUi::Button(content, "Close", {850, 480}, {100, 70}, "X");
  auto& closeAction = close.object().AddComponent<CloseScreens>();
  engine::Ref<CloseScreens> ref(&closeAction);
  close.onClick += [ref] {
    if (ref) ref->Run();
  };
}

void BuildGuildInfoPage(engine::SceneObject& content, GuildView& view) {
  engine::SceneObject& page = GuildUi::Rect(content, "Info", {0, -40}, {1800, 880});
  auto& info = page.AddComponent<GuildInfoView>();
  info.GuildName = &GuildUi::Label(page, "GuildName", {0, 380}, {800, 60});
  info.GuildLevel = &GuildUi::Label(page, "GuildLevel", {-400, 300}, {300, 60});
  info.GuildLeader = &GuildUi::Label(page, "GuildLeader", {0, 300}, {300, 60});
  info.GuildMemberCount = &GuildUi::Label(page, "GuildMemberCount", {400, 300}, {300, 60});
  info.AcceptingRequests = &GuildUi::Label(page, "AcceptingRequests", {-400, 220}, {300, 60});
  info.EldrithPoints = &GuildUi::Label(page, "EldrithPoints", {400, 220}, {300, 60});
  info.GuildDescription = &GuildUi::Label(page, "GuildDescription", {0, 0}, {1200, 300});
  // Placed on the same centre as GuildDescription, so the two stand for each other and would
  // overlap if both were active.
  info.EmptyDescription =
      &GuildUi::Label(page, "EmptyDescription", {0, 0}, {1200, 60}, "No description").object();
  // The four buttons hang under one object, so the whole set can be hidden through ButtonsGroup
  // without touching the state of the single buttons. Their offsets are 240 apart for a width of
  // 220, leaving 20 between neighbours.
  engine::SceneObject& group = GuildUi::Rect(page, "Buttons", {0, -350}, {1000, 80});
  info.ButtonsGroup = &group;
  engine::Ref<GuildInfoView> ref(&info);
  info.ApplyButton = &GuildButton(group, "Apply", {-360, 0}, "Apply", [ref] {
    if (ref) ref->Apply();
  });
  info.CancelApplyButton = &GuildButton(group, "CancelApply", {-120, 0}, "Cancel", [ref] {
    if (ref) ref->Cancel();
  });
  info.AcceptButton = &GuildButton(group, "Accept", {120, 0}, "Accept", [ref] {
    if (ref) ref->Accept();
  });
  info.DeclineButton = &GuildButton(group, "Decline", {360, 0}, "Decline", [ref] {
    if (ref) ref->Decline();
  });
  view.InfoView = &info;
}

// Creates a section for each rank with a fixed set of rows, then adds GuildMembersView to the
// page.
void BuildGuildMembersPage(engine::SceneObject& content, GuildView& view) {
  engine::SceneObject& page = GuildUi::Rect(content, "Members", {0, -40}, {1800, 880});
  // This order is the order on the screen, from the leader at the top down to R1. A rank left out
  // here would have no section to show its members in.
  const GuildMemberRank ranks[] = {GuildMemberRank::Leader, GuildMemberRank::R4, GuildMemberRank::R3,
                                   GuildMemberRank::R2, GuildMemberRank::R1};
  // Sections are 160 high and step down by 180, so the five ranks land at y = 400, 220, 40, -140
  // and -320.
  float y = 400;
  for (GuildMemberRank rank : ranks) {
    engine::SceneObject& section = GuildUi::Rect(page, "Section" + EnumName(rank), {0, y}, {1700, 160});
    auto& rankView = section.AddComponent<GuildMembersRankView>();
    rankView.RankForSection = rank;
    // The header and the member rows are siblings under the section, so the rows can be folded
    // away while the header and its toggle stay visible.
    engine::SceneObject& header = GuildUi::Rect(section, "Header", {0, 60}, {1700, 50});
    rankView.HeaderText =
        &GuildUi::Label(header, "HeaderText", {0, 0}, {600, 50}, "", engine::TextKind::Rich);
    engine::Button& toggle = GuildUi::Button(header, "Toggle", {780, 0}, {80, 50}, "v");
    GuildBind(toggle, rankView, &GuildMembersRankView::ToggleShow);
    for (int i = 0; i < GuildInfoWindow::kRowsPerSection; ++i) {
      engine::SceneObject& row = GuildUi::Rect(section, "Member" + std::to_string(i),
                                               {-600.f + 300.f * (i % 5), -40.f * (i / 5)}, {280, 40});
      auto& member = row.AddComponent<GuildMemberView>();
      member.Avatar = &GuildUi::Image(row, "Avatar", {-120, 0}, {40, 40});
      member.Name = &GuildUi::Label(row, "Name", {-20, 0}, {140, 40});
      member.CombatLevel = &GuildUi::Label(row, "CombatLevel", {70, 0}, {40, 40});
      // The online mark and the last login share x = 110, one above the other at y = 10 and y =
      // -10.
      member.OnlineStatus = &PlayerFriendOnlineStatus::Build(row, {110, 10}, 20);
      member.LastLogin = &GuildUi::Label(row, "LastLogin", {110, -10}, {60, 20});
      engine::Button& open = GuildUi::Button(row, "Profile", {130, 0}, {20, 40});
      GuildBind(open, member, &GuildMemberView::OpenProfile);
      // Rows start hidden, so a section without members shows no blank rows; a row has to be
      // activated once it is given a member.
      row.SetActive(false);
      // Pushed in index order, so the order of the vector is also the reading order on the screen.
      rankView._memberViews.emplace_back(&member);
    }
    y -= 180;
  }
  // Added after the loop, when every section already exists under the page with its rank set,
  // because this view keeps a map from rank to section.
  view.MembersView = &page.AddComponent<GuildMembersView>();
}

// Row factory for the members dialog. The list calls it for the row objects it needs and reuses
// them, so nothing about a particular member is fixed here; the handlers act on whatever member
// the row holds at the press.
engine::SceneObject& GuildMemberManageRow(engine::Transform* parent) {
  engine::SceneObject& row = GuildUi::Rect(parent->object(), "MemberRow", {0, 0}, {900, 70});
  auto& manage = row.AddComponent<GuildMemberManageView>();
  manage.Name = &GuildUi::Label(row, "Name", {-350, 0}, {200, 60});
  manage.Rank = &GuildUi::Label(row, "Rank", {-170, 0}, {160, 60});
  manage.OnlineStatus = &GuildUi::Label(row, "OnlineStatus", {-20, 0}, {140, 60}, "", engine::TextKind::Rich);
  engine::Ref<GuildMemberManageView> ref(&manage);
  // The three groups for accepted, requested and invited members share position and size, so a row
  // is meant to show one at a time. Each holds the buttons that make sense in that state.
  engine::SceneObject& accepted = GuildUi::Rect(row, "Accepted", {250, 0}, {400, 70});
  manage.Accepted = &accepted;
  manage.IncreaseRankButton = &GuildButton(accepted, "Promote", {-130, 0}, "+", [ref] {
    if (ref) ref->IncreaseRank();
  });
  manage.DecreaseRankButton = &GuildButton(accepted, "Demote", {0, 0}, "-", [ref] {
    if (ref) ref->DecreaseRank();
  });
  // KickButtons collects four buttons across the three groups: kick, accept request, decline
  // request and cancel invitation. Promote and demote have fields of their own and stay out of it.
  manage.KickButtons.emplace_back(&GuildButton(accepted, "Kick", {130, 0}, "Kick", [ref] {
    if (ref) ref->Kick();
  }));
  engine::SceneObject& requested = GuildUi::Rect(row, "Requested", {250, 0}, {400, 70});
  manage.Requested = &requested;
  manage.KickButtons.emplace_back(&GuildButton(requested, "AcceptRequest", {-100, 0}, "Accept", [ref] {
    if (ref) ref->Accept();
  }));
  manage.KickButtons.emplace_back(&GuildButton(requested, "DeclineRequest", {100, 0}, "Decline", [ref] {
    if (ref) ref->Decline();
  }));
  engine::SceneObject& invited = GuildUi::Rect(row, "Invited", {250, 0}, {400, 70});
  manage.Invited = &invited;
  manage.KickButtons.emplace_back(&GuildButton(invited, "CancelInvite", {0, 0}, "Cancel", [ref] {
    if (ref) ref->Cancel();
  }));
  return row;
}

// Row factory for the donation leaderboard. It has no buttons, so no handler needs a reference to
// the row.
engine::SceneObject& GuildDonationRow(engine::Transform* parent) {
  engine::SceneObject& row = GuildUi::Rect(parent->object(), "DonationRow", {0, 0}, {800, 60});
  auto& donation = row.AddComponent<GuildMemberDonationView>();
  donation.Name = &GuildUi::Label(row, "Name", {-280, 0}, {220, 60});
  donation.Rank = &GuildUi::Label(row, "Rank", {-60, 0}, {200, 60});
  donation.EldrithPoints = &GuildUi::Label(row, "EldrithPoints", {140, 0}, {180, 60});
  donation.OnlineStatus =
      &GuildUi::Label(row, "OnlineStatus", {320, 0}, {140, 60}, "", engine::TextKind::Rich);
  return row;
}

// Builds a row for each skill type, the donation totals above them and the leaderboard dialog,
// which starts hidden.
void BuildGuildSkillsPage(engine::SceneObject& content, GuildView& view) {
  engine::SceneObject& page = GuildUi::Rect(content, "Skills", {0, -40}, {1800, 880});
  auto& skills = page.AddComponent<GuildSkillsView>();
  skills.EldrithPoints = &GuildUi::Label(page, "EldrithPoints", {-600, 400}, {300, 60});
  skills.TotalDonated = &GuildUi::Label(page, "TotalDonated", {-200, 400}, {300, 60});
  skills.ThisWeek = &GuildUi::Label(page, "ThisWeek", {200, 400}, {300, 60});
  skills.GuildLevel = &GuildUi::Label(page, "GuildLevel", {600, 400}, {300, 60}, "", engine::TextKind::Rich);
  for (std::size_t i = 0; i < GuildConstants::GuildSkillTypes().size(); ++i) {
    engine::SceneObject& row = GuildUi::Rect(page, "Skill" + std::to_string(i),
                                             {-440.f + 880.f * (i % 2), 300.f - 150.f * (i / 2)}, {860, 140});
    auto& item = row.AddComponent<GuildSkillItemView>();
    item.SkillName = &GuildUi::Label(row, "SkillName", {-250, 40}, {340, 50});
    item.Level = &GuildUi::Label(row, "Level", {100, 40}, {200, 50});
    item.SkillProgressBar = &GuildUi::Image(row, "Progress", {-150, -10}, {500, 20});
    item.Xp = &GuildUi::Label(row, "Xp", {-150, -45}, {500, 40});
    item.CurrentBenefit = &GuildUi::Label(row, "CurrentBenefit", {200, -10}, {100, 40});
    item.NextBenefit = &GuildUi::Label(row, "NextBenefit", {300, -10}, {100, 40});
    // Stored as a scene object, not as a label, because its text is fixed and just its visibility
    // matters. The same goes for the star below.
    item.Max = &GuildUi::Label(row, "Max", {300, 40}, {100, 40}, "MAX").object();
    item.Star = &GuildUi::Label(row, "Star", {-400, 40}, {40, 40}, "*").object();
    engine::Ref<GuildSkillItemView> ref(&item);
    // StarGroup is the button that sets the star, while Star is the mark itself, so the two can be
    // shown independently.
    item.StarGroup = &GuildButton(row, "StarButton", {380, 40}, "Star", [ref] {
      if (ref) ref->SetStar();
    });
    item.DonateButton = &GuildButton(row, "Donate", {320, -45}, "Donate", [ref] {
      if (ref) ref->Donate();
    });
    skills._guildSkillItemViews.emplace_back(&item);
  }
  // Fixed text that explains why donating may be unavailable; the view can switch it through the
  // stored object.
  skills.EpDonationFooter = &GuildUi::Label(page, "EpDonationFooter", {0, -400}, {1200, 60},
                                            "Donations are possible in safe zones only")
                                 .object();
  engine::Ref<GuildSkillsView> skillsRef(&skills);
  GuildButton(page, "Leaderboard", {700, -400}, "Leaderboard", [skillsRef] {
    if (skillsRef) skillsRef->ShowLeaderboard();
  });
  // Created after the page's own widgets and before the dialog, and inactive from the start like
  // the dialog.
  skills.FillScreen = &GuildUi::Stretched(page, "FillScreen");
  skills.FillScreen->SetActive(false);
  // The dialog is a child of the skills page, so it disappears with the page when another tab is
  // shown, even if nobody closed it.
  engine::SceneObject& dialogObject = GuildUi::Panel(page, "DonationLeaderboard", {0, 0}, {900, 800});
  auto& dialog = dialogObject.AddComponent<GuildMembersDonationLeaderboardDialogView>();
  engine::Ref<GuildMembersDonationLeaderboardDialogView> dialogRef(&dialog);
  GuildButton(dialogObject, "Weekly", {-200, 360}, "Weekly", [dialogRef] {
    if (dialogRef) dialogRef->SetTab(DonationLeaderboardType::Weekly);
  });
  GuildButton(dialogObject, "Total", {50, 360}, "Total", [dialogRef] {
    if (dialogRef) dialogRef->SetTab(DonationLeaderboardType::Total);
  });
  GuildButton(dialogObject, "CloseDialog", {350, 360}, "X", [dialogRef] {
    if (dialogRef) dialogRef->Close();
  });
  // The 60 is the height of the rows GuildDonationRow makes. If one changes, the other has to
  // follow, or the rows overlap or drift apart.
  dialog.ScrollRect = &GuildUi::RecyclingList(dialogObject, {0, -40}, {850, 680}, 60, &GuildDonationRow);
  // Switched off after its list and buttons are in place, so opening it later finds everything
  // wired.
  dialogObject.SetActive(false);
  skills.LeaderboardDialog = &dialog;
  view.SkillsView = &skills;
}

// Builds the management tab with three sets of controls: those that edit the guild, the one that
// opens the member dialog, and the leave button. Which set a button is stored in decides which
// right shows it, so a new button must go into the matching list.
void BuildGuildManagePage(engine::SceneObject& content, GuildView& view) {
  engine::SceneObject& page = GuildUi::Rect(content, "Manage", {0, -40}, {1800, 880});
  auto& manage = page.AddComponent<GuildManageView>();
  manage.GuildName = &GuildUi::Label(page, "GuildName", {-400, 380}, {400, 60});
  manage.GuildPrefix = &GuildUi::Label(page, "GuildPrefix", {0, 380}, {200, 60});
  manage.GuildMemberCount = &GuildUi::Label(page, "GuildMemberCount", {400, 380}, {200, 60});
  manage.GuildDescription = &GuildUi::Label(page, "GuildDescription", {0, 200}, {1200, 200});
  engine::Ref<GuildManageView> ref(&manage);
  // A panel: the toggle needs a picture for a tap to find it.
  engine::SceneObject& toggleObject = GuildUi::Panel(page, "AllowRequests", {-600, 0}, {300, 70});
  // The caption is a child of the toggle's object, so it is hidden along with the toggle.
  GuildUi::Label(toggleObject, "Label", {0, 0}, {300, 70}, "Allow requests");
  manage.AllowRequests = &toggleObject.AddComponent<engine::Toggle>();
  // Passes the new state on, so the view doesn't have to read the toggle back.
  manage.AllowRequests->onValueChanged += [ref](bool on) {
    if (ref) ref->ToggleAllowRequests(on);
  };
  // The whole toggle object joins the edit buttons, so allowing requests falls under the same
  // right as renaming or disbanding the guild.
  manage.ManageGuildButtons.emplace_back(&toggleObject);
  manage.ManageGuildButtons.emplace_back(&GuildButton(page, "EditName", {-300, -100}, "Edit Name", [ref] {
    if (ref) ref->ShowEditGuildName();
  }));
  manage.ManageGuildButtons.emplace_back(&GuildButton(page, "EditPrefix", {-60, -100}, "Edit Prefix", [ref] {
    if (ref) ref->ShowEditPrefix();
  }));
  manage.ManageGuildButtons.emplace_back(
      &GuildButton(page, "EditDescription", {180, -100}, "Edit Description", [ref] {
        if (ref) ref->ShowEditDescription();
      }));
  manage.ManageGuildButtons.emplace_back(&GuildButton(page, "Disband", {420, -100}, "Disband", [ref] {
    if (ref) ref->Disband();
  }));
  // Kept in a local reference because it is used twice: as an entry in ManageMembersButtons and as
  // the parent of the new-request mark.
  engine::SceneObject& membersButton = GuildButton(page, "ManageMembers", {-300, -250}, "Members", [ref] {
    if (ref) ref->ShowManageMembers();
  });
  manage.ManageMembersButtons.emplace_back(&membersButton);
  // As a child of the members button, the mark can't be seen while that button is hidden, whatever
  // its own state.
  manage.NewRequestsIcon = &GuildUi::Label(membersButton, "NewRequests", {100, 30}, {30, 30}, "!").object();
  manage.LeaveButton = &GuildButton(page, "Leave", {420, -250}, "Leave", [ref] {
    if (ref) ref->Leave();
  });

  // As on the skills page, the fill object comes before the dialog and both begin inactive.
  manage.FillScreen = &GuildUi::Stretched(page, "FillScreen");
  manage.FillScreen->SetActive(false);
  engine::SceneObject& dialogObject = GuildUi::Panel(page, "MembersDialog", {0, 0}, {1000, 820});
  auto& dialog = dialogObject.AddComponent<GuildMembersDialogView>();
  engine::Ref<GuildMembersDialogView> dialogRef(&dialog);
  GuildButton(dialogObject, "MembersTab", {-250, 370}, "Members", [dialogRef] {
    if (dialogRef) dialogRef->SetTab(GuildMemberListFilter::Members);
  });
  // The reference is kept so that the mark for new requests can be attached to this tab and move
  // with it.
  engine::SceneObject& requestsTab =
      GuildButton(dialogObject, "RequestsTab", {0, 370}, "Requests", [dialogRef] {
        if (dialogRef) dialogRef->SetTab(GuildMemberListFilter::Requests);
      });
  dialog.NewRequestIcon = &GuildUi::Label(requestsTab, "NewRequests", {100, 30}, {30, 30}, "!").object();
  GuildButton(dialogObject, "CloseDialog", {400, 370}, "X", [dialogRef] {
    if (dialogRef) dialogRef->Close();
  });
  // Lies within the area of the list, so it should be active just while the list has no entries.
  dialog.EmptyListItem = &GuildUi::Label(dialogObject, "Empty", {0, 0}, {600, 60}, "Nobody here").object();
  // The 70 matches the height of the rows made by GuildMemberManageRow; the two numbers must stay
  // equal.
  dialog.ScrollRect = &GuildUi::RecyclingList(dialogObject, {0, -40}, {950, 700}, 70, &GuildMemberManageRow);
  dialogObject.SetActive(false);
  manage.MembersDialog = &dialog;
  view.ManageView = &manage;
}

// Looks through the root objects of the scene named by the key and returns the first view of the
// wanted type. The result is null when the scene is unknown, when it isn't loaded yet and when it
// holds no such view, so callers can't tell these cases apart and must check for null.
template <class T>
T* FindGuildScreen(engine::Engine& engine, const char* key) {
  engine::Scene* scene = engine.scenes().GetByName(key);
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (auto* view = root->GetComponentInChildren<T>(true)) return view;
  }
  return nullptr;
}

}  // namespace

// Creates the whole guild screen inside the given scene and returns pointers to its main parts.
// The scene owns the objects, so the returned struct must not be used after the scene has gone.
GuildInfoWindow GuildInfoWindow::Build(engine::Scene& scene) {
  GuildInfoWindow built;
  engine::Canvas& canvas = GuildUi::Canvas(scene, "GuildInfoCanvas", 20);
  // Everything below is created under an inactive canvas. Without this, components could start
  // while their references are still null, for example the members view before its sections exist.
  canvas.object().SetActive(false);
  engine::SceneObject& root = GuildUi::Stretched(canvas.object(), "GuildView");
  // Put on the root before the view, so the group is already there when the view is added.
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<GuildView>();
  built.view = &view;
  engine::SceneObject& content = GuildUi::Stretched(root, "Content");
  // The order of these names sets the tab numbers that SelectTab receives. Moving a name also
  // means adapting SelectTab and the index 3 used for the request mark below.
  auto& tabs = GuildTabs(content, {"Information", "Members", "Skills", "Manage"}, built.tabButtons);
  view.Tabs = &tabs;
  engine::Ref<GuildView> ref(&view);
  for (std::size_t i = 0; i < built.tabButtons.size(); ++i) {
    // A copy per pass, captured by value, so each button keeps its own number instead of sharing
    // the loop counter.
    const int tab = static_cast<int>(i);
    built.tabButtons[i]->onClick += [ref, tab] {
      if (ref) ref->SelectTab(tab);
    };
  }
  // Attached to the strip that holds the tabs, not to the management tab itself, so its offset
  // counts from the strip: that tab stands at x = 390 and the mark at 470, 80 to the right. If the
  // tab spacing changes, this number has to change with it.
  view.NewRequestsIcon =
      &GuildUi::Label(*built.tabButtons[3]->object().parent(), "NewRequests", {470, 30}, {30, 30}, "!")
           .object();
  // The four builders fill InfoView, MembersView, SkillsView and ManageView. They must all have
  // run before the canvas is activated.
  BuildGuildInfoPage(content, view);
  BuildGuildMembersPage(content, view);
  BuildGuildSkillsPage(content, view);
  BuildGuildManagePage(content, view);
  built.searchButton = &GuildUi::Button(content, "SearchGuilds", {650, 480}, {200, 70}, "Search");
  GuildBind(*built.searchButton, view, &GuildView::OpenSearchGuilds);
  // The view gets the scene object to show or hide the button, while the returned struct keeps the
  // Button for whoever needs to press it.
  view.SearchGuildsButton = &built.searchButton->object();
  GuildCloseButton(content);
  // Last step on purpose: from here on the components may run, and they find their references set.
  canvas.object().SetActive(true);
  return built;
}

GuildView* GuildInfoWindow::Find(engine::Engine& engine) {
  return FindGuildScreen<GuildView>(engine, ScreenKeys::GuildInfoWindow);
}

// Creates the search screen with its two pages, searching and founding, in the same way: inactive
// canvas first, wiring next, activation last.
GuildSearchWindow GuildSearchWindow::Build(engine::Scene& scene) {
  GuildSearchWindow built;
  engine::Canvas& canvas = GuildUi::Canvas(scene, "GuildSearchCanvas", 21);
  canvas.object().SetActive(false);
  engine::SceneObject& root = GuildUi::Stretched(canvas.object(), "GuildSearchView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<GuildSearchOrCreateView>();
  built.view = &view;
  engine::SceneObject& content = GuildUi::Stretched(root, "Content");
  // Search is tab 0 and Create is tab 1, the numbers passed to SelectTab.
  auto& tabs = GuildTabs(content, {"Search", "Create"}, built.tabButtons);
  view.Tabs = &tabs;
  engine::Ref<GuildSearchOrCreateView> ref(&view);
  for (std::size_t i = 0; i < built.tabButtons.size(); ++i) {
    const int tab = static_cast<int>(i);
    built.tabButtons[i]->onClick += [ref, tab] {
      if (ref) ref->SelectTab(tab);
    };
  }

  engine::SceneObject& searchPage = GuildUi::Rect(content, "SearchPage", {0, -40}, {1800, 880});
  // Both pages are switched off on their own, so activating the canvas at the end doesn't show
  // them. A page appears once a tab is selected.
  searchPage.SetActive(false);
  auto& search = searchPage.AddComponent<SearchGuildView>();
  search.SearchField = &GuildUi::InputField(searchPage, "SearchField", {-200, 380}, {500, 70});
  built.searchButton = &GuildUi::Button(searchPage, "Search", {150, 380}, {160, 70}, "Search");
  GuildBind(*built.searchButton, search, &SearchGuildView::Search);
  // The rows are fixed at kRowsPerPage and reused for each page of results. They are 110 high and
  // 120 apart, so the five stand at y = 260, 140, 20, -100 and -220.
  for (int i = 0; i < kRowsPerPage; ++i) {
    engine::SceneObject& row =
        GuildUi::Rect(searchPage, "Guild" + std::to_string(i), {0, 260.f - 120.f * i}, {1600, 110});
    auto& item = row.AddComponent<GuildSearchItemView>();
    item.GuildName = &GuildUi::Label(row, "GuildName", {-600, 0}, {400, 60});
    item.GuildLevel = &GuildUi::Label(row, "GuildLevel", {-300, 0}, {100, 60});
    item.GuildLeader = &GuildUi::Label(row, "GuildLeader", {-150, 0}, {200, 60});
    item.GuildMemberCount = &GuildUi::Label(row, "GuildMemberCount", {50, 0}, {160, 60});
    engine::Ref<GuildSearchItemView> itemRef(&item);
    // Apply, cancel and accept share the offset 250 because they exclude one another: a player can
    // apply, take back a request or accept an invitation. Decline stands beside them at 480, since
    // it is offered together with accept.
    item.ApplyButton = &GuildButton(row, "Apply", {250, 0}, "Apply", [itemRef] {
      if (itemRef) itemRef->Apply();
    });
    item.CancelApplyButton = &GuildButton(row, "CancelApply", {250, 0}, "Cancel", [itemRef] {
      if (itemRef) itemRef->Cancel();
    });
    item.AcceptButton = &GuildButton(row, "Accept", {250, 0}, "Accept", [itemRef] {
      if (itemRef) itemRef->Accept();
    });
    item.DeclineButton = &GuildButton(row, "Decline", {480, 0}, "Decline", [itemRef] {
      if (itemRef) itemRef->Decline();
    });
    // One place for the request buttons: the row's guild and the player's requests show the one that applies.
    for (const auto* request :
         {&item.ApplyButton, &item.CancelApplyButton, &item.AcceptButton, &item.DeclineButton})
      (*request)->SetActive(false);
    // Viewing a guild doesn't depend on the player's requests, so this button stays out of the
    // group hidden above and isn't stored in the row.
    GuildButton(row, "View", {700, 0}, "View", [itemRef] {
      if (itemRef) itemRef->View();
    });
    // The position in this vector is the position on the page, from top to bottom.
    search.GuildSearchItemViews.emplace_back(&item);
  }
  // Overlaps the area of the rows, so it belongs on the screen just when no row is filled.
  search.NothingFound =
      &GuildUi::Label(searchPage, "NothingFound", {0, 0}, {600, 60}, "No guilds found").object();
  engine::SceneObject& pager = GuildUi::Rect(searchPage, "Pager", {0, -400}, {500, 70});
  auto& pages = pager.AddComponent<PageView>();
  pages.PageText = &GuildUi::Label(pager, "PageText", {0, 0}, {200, 70});
  engine::Ref<PageView> pagesRef(&pages);
  // PageDown means one page back and PageUp one page forward, so the names refer to the page
  // number and not to a scroll direction.
  GuildButton(pager, "Previous", {-180, 0}, "<", [pagesRef] {
    if (pagesRef) pagesRef->PageDown();
  });
  GuildButton(pager, "Next", {180, 0}, ">", [pagesRef] {
    if (pagesRef) pagesRef->PageUp();
  });
  search.Pager = &pages;
  view.SearchView = &search;

  engine::SceneObject& createPage = GuildUi::Rect(content, "CreatePage", {0, -40}, {1800, 880});
  createPage.SetActive(false);
  auto& create = createPage.AddComponent<CreateGuildView>();
  create.NameField = &GuildUi::InputField(createPage, "NameField", {0, 200}, {500, 70});
  // The field itself stops input at 12 characters and the prefix field at 3. These limits should
  // agree with the rules the name and prefix are checked against, or a valid text can't be typed.
  create.NameField->SetCharacterLimit(static_cast<int>(12));
  create.PrefixField = &GuildUi::InputField(createPage, "PrefixField", {0, 80}, {200, 70});
  create.PrefixField->SetCharacterLimit(3);
  engine::Ref<CreateGuildView> createRef(&create);
  // Runs on every change of the text, so the form can react while the player types and not just
  // when Create is pressed.
  create.NameField->onValueChanged += [createRef](std::string text) {
    if (createRef) createRef->OnGuildNameModified(text);
  };
  create.PrefixField->onValueChanged += [createRef](std::string text) {
    if (createRef) createRef->OnGuildPrefixModified(text);
  };
  // The error marks stand level with their fields, at y = 200 for the name and y = 80 for the
  // prefix, so a change to a field's offset should be made to its mark too.
  create.NameError = &GuildUi::Label(createPage, "NameError", {300, 200}, {40, 70}, "!").object();
  create.PrefixError = &GuildUi::Label(createPage, "PrefixError", {300, 80}, {40, 70}, "!").object();
  engine::SceneObject& costObject = GuildUi::Rect(createPage, "Cost", {0, -60}, {300, 70});
  // The price is an icon with a text in one component, so the form can set both through the single
  // reference Cost.
  auto& cost = costObject.AddComponent<ImageTextItemView>();
  cost.Image = &GuildUi::Image(costObject, "Icon", {-100, 0}, {60, 60});
  cost.Text = &GuildUi::Label(costObject, "Text", {40, 0}, {200, 60});
  create.Cost = &cost;
  // Stored as a Button and not as a scene object like most others, so the form has access to the
  // button itself.
  create.CreateButton = &GuildUi::Button(createPage, "Create", {0, -200}, {260, 80}, "Create");
  GuildBind(*create.CreateButton, create, &CreateGuildView::Create);
  view.CreateView = &create;

  GuildCloseButton(content);
  // Activated after both pages are wired; they stay hidden because each was switched off by
  // itself.
  canvas.object().SetActive(true);
  return built;
}

// Looks in the search scene. The result is null until that scene is loaded, so it shouldn't be
// kept from before a load.
GuildSearchOrCreateView* GuildSearchWindow::Find(engine::Engine& engine) {
  return FindGuildScreen<GuildSearchOrCreateView>(engine, ScreenKeys::GuildSearchWindow);
}

}  // namespace varnhold
