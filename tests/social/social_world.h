#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/character_data_manager.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "engine/sprite.h"
#include "entities/players/player_buff_controller.h"
#include "entities/players/player_world.h"
#include "hud/hud_services.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// The chat as far as the social controllers ask it: the active channel and the private rooms with unread
// lines.
class FakeChat : public IChatManager {
 public:
  bool HasChannelsWithUnreadMessages(INetworkEntity&) const override { return false; }
  std::string FormatFaction(const std::string&, bool, bool) const override { return {}; }
  bool HasUnreadMessages(ChatChannel channel, const std::string& room) const override {
    return channel == ChatChannel::Private && std::find(unread.begin(), unread.end(), room) != unread.end();
  }
  void OpenPrivateChat(const std::shared_ptr<PlayerFriend>& playerFriend) override {
    opened.push_back(playerFriend);
  }
  ChatChannel ActiveChannel() const override { return active; }
  void SetActiveChannel(ChatChannel channel) override { active = channel; }

  ChatChannel active = ChatChannel::Channel;
  std::vector<std::string> unread;
  std::vector<std::shared_ptr<PlayerFriend>> opened;
};

// A player world with a popup manager and the fake chat.
class SocialWorld : public PlayerWorld {
 protected:
  SocialWorld() {
    popups = &world.Common().AddComponent<PopupManager>();
    HudServices::SetService<IChatManager>([this] { return &chat; });
    world.Pump();
    // No popup view drains the queue here, and the manager drops a message equal to the one in front:
    // a first line of its own keeps every real message.
    popups->ShowInfoPopup("(queue start)");
    _infoSeen = 1;
  }
  ~SocialWorld() override {
    HudServices::ResetAll();
    if (_portraitsSet) DefinitionHooks::Instance().FindSpriteAtlas = _savedFindAtlas;
  }

  // Two portraits per class from a loaded atlas: "Male0", "Male1", "Female0", "Female1".
  void LoadPortraits() {
    auto atlas = std::make_shared<engine::SpriteAtlas>("Portraits");
    for (const char* name : {"Male0", "Male1", "Female0", "Female1"})
      atlas->sprites.push_back(std::make_shared<engine::Sprite>(name, engine::Vector2{8, 8}));
    _savedFindAtlas = DefinitionHooks::Instance().FindSpriteAtlas;
    _portraitsSet = true;
    DefinitionHooks::Instance().FindSpriteAtlas = [atlas](const std::string& name) {
      return name == atlas->name ? atlas : nullptr;
    };
    auto& creation = world.Common().AddComponent<CharacterCreationData>();
    const auto avatars = [](const char* a, const char* b) {
      auto d = std::make_shared<AvatarDefinitions>();
      d->Data = {SpriteReference{"", a, "Portraits"}, SpriteReference{"", b, "Portraits"}};
      return d;
    };
    creation.MaleCharacterData.AvatarDefinitions = avatars("Male0", "Male1");
    creation.FemaleCharacterData.AvatarDefinitions = avatars("Female0", "Female1");
  }

  // The information popups asked for since the last call (no popup view drains the queue here).
  std::vector<std::string> TakeInfoTexts() {
    const auto& queue = popups->InfoMessages();
    std::vector<std::string> texts(
        queue.begin() + static_cast<std::ptrdiff_t>(std::min(_infoSeen, queue.size())), queue.end());
    _infoSeen = queue.size();
    return texts;
  }

  // The messages of that class sent since the last call for it.
  template <class T>
  std::vector<std::shared_ptr<T>> TakeSent() {
    std::vector<std::shared_ptr<T>> found;
    const auto& sent = world.Sent();
    for (std::size_t i = _seen[typeid(T)]; i < sent.size(); ++i) {
      if (auto typed = std::dynamic_pointer_cast<T>(sent[i])) found.push_back(typed);
    }
    _seen[typeid(T)] = sent.size();
    return found;
  }

  PopupManager* popups = nullptr;
  FakeChat chat;

 private:
  std::map<std::type_index, std::size_t> _seen;
  std::size_t _infoSeen = 0;
  bool _portraitsSet = false;
  std::function<std::shared_ptr<engine::SpriteAtlas>(const std::string&)> _savedFindAtlas;
};

}  // namespace varnhold
