/*
 * Declares the pieces of the guild search screen: a result row, the search tab, the founding form
 * and the screen that switches between the two tabs. The screen turns its views on and off, the
 * search tab hands guilds to its rows, and a row sends the player's choice onward. Rows and lists
 * share the guild objects through shared pointers. The search tab and the screen each keep a weak
 * link to the event observer they subscribed to.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/guilds/guild.h"
#include "shared/packets/server_packet.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/page_view.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

// One guild of the search list.
class GuildSearchItemView : public engine::Component {
 public:
  engine::Ref<engine::Label> GuildName, GuildLevel, GuildLeader, GuildMemberCount;
  engine::Ref<engine::SceneObject> ApplyButton, CancelApplyButton, AcceptButton, DeclineButton;

  void UpdateView(std::shared_ptr<SearchGuild> searchGuild);
  void Apply();
  void Cancel();
  void Accept();
  void Decline();
  void View();
  // Null until the first UpdateView; refers to the row's own pointer, so it changes with the next
  // update.
  const std::shared_ptr<SearchGuild>& Shown() const { return _searchGuild; }

 private:
  std::shared_ptr<SearchGuild> _searchGuild;
};

// The search tab: asks the server once per showing, then filters, sorts and pages locally.
class SearchGuildView : public engine::Component {
 public:
  // The length of this list sets the page size, and null entries are skipped while still taking up
  // a place on the page.
  std::vector<engine::Ref<GuildSearchItemView>> GuildSearchItemViews;
  engine::Ref<PageView> Pager;
  engine::Ref<engine::SceneObject> NothingFound;
  engine::Ref<engine::InputField> SearchField;

  void OnEnable() override;
  void OnDisable() override;
  void RequestGuilds();
  void OnSearchGuildPacket(const std::shared_ptr<ServerPacket>& packet);
  void Search();
  // Sorts the given list, stores it as the filtered one and returns to the first page.
  void SetGuilds(const std::vector<std::shared_ptr<SearchGuild>>& list);
  void OnPageChanged(int page, bool changed);
  const std::vector<std::shared_ptr<SearchGuild>>& Filtered() const { return _filteredSearchGuilds; }

 private:
  void OnGuildMemberUpdated(const std::shared_ptr<IEventData>& data);
  void StopWaitingForAnswer();
  // The last answer in full, with nulls removed; searching reads it but does not change it.
  std::vector<std::shared_ptr<SearchGuild>> _allSearchGuilds;
  // What the pages are cut from: the filtered guilds in display order.
  std::vector<std::shared_ptr<SearchGuild>> _filteredSearchGuilds;
  // Not owned; non-null exactly while a search answer is awaited.
  IPacketInstanceObserver* _clientPacketInstanceObserver = nullptr;
  std::weak_ptr<EntityEventObserver> _subscribed;
};

// The founding form: name and prefix checked as typed, the cost in white or red by the bag's credits.
class CreateGuildView : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> NameError, PrefixError;
  engine::Ref<engine::Button> CreateButton;
  engine::Ref<engine::InputField> NameField, PrefixField;
  engine::Ref<ImageTextItemView> Cost;

  void OnEnable() override;
  void OnGuildNameModified(const std::string& text);
  void OnGuildPrefixModified(const std::string& text);
  void Create();
  bool ValidName() const { return _validName; }
  bool ValidPrefix() const { return _validPrefix; }

 private:
  void FillCost();
  // Both flags describe the text last reported by the field handlers and are reset whenever the
  // form is enabled.
  bool _validName = false;
  bool _validPrefix = false;
};

// The "GuildSearchWindow" screen: search, and founding for a player without a guild.
class GuildSearchOrCreateView : public ScreenView {
 public:
  engine::Ref<SearchGuildView> SearchView;
  engine::Ref<CreateGuildView> CreateView;
  engine::Ref<TabGroup> Tabs;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDisable() override;
  void SelectTab(int tab);

 private:
  void OnGuildJoin(const std::shared_ptr<IEventData>& data);
  void Unsubscribe();
  // Set by Show when there is a local player, and cleared by Unsubscribe.
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
