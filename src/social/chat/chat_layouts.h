#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/scene_object.h"
#include "engine/scenes.h"
#include "engine/ui/widgets.h"
#include "shared/social/chat_types.h"

namespace engine {
class Engine;
}

namespace varnhold {

class ChatView;
class MiniChatMessageContent;
class MiniChatView;
class TabGroup;

// The tab strip of the chat views: one tab per channel value, so a tab's index is its channel.
struct ChatTabStrip {
  static constexpr int kTabCount = 9;
  TabGroup* group = nullptr;
  std::array<engine::Button*, kTabCount> buttons{};
  // The unread mark on each tab.
  std::array<engine::SceneObject*, kTabCount> marks{};

  static ChatTabStrip Build(engine::SceneObject& parent, engine::Vector2 offset, float width,
                            std::function<void(ChatChannel)> onTab);
};

// The mini chat on a HUD page: tabs, the line slots, the input bar with its send button, the System
// filter bar and a button opening the chat window.
struct MiniChatLayout {
  static constexpr int kSlotCount = 6;
  MiniChatView* view = nullptr;
  ChatTabStrip tabs;
  engine::Button* send = nullptr;
  engine::Button* openWindow = nullptr;

  static MiniChatLayout Build(engine::SceneObject& page);
};

// The "ChatWindow" screen scene: the canvas, the view, the tabs, the line list, the input bar with send
// and emoji buttons, the emoji window, the contacts panel, the filter bar and the close button.
struct ChatWindowLayout {
  static constexpr float kRowHeight = 90;
  static constexpr int kContactRows = 8;
  ChatView* view = nullptr;
  ChatTabStrip tabs;
  engine::Button* send = nullptr;
  engine::Button* emoji = nullptr;
  engine::Button* scrollDown = nullptr;
  engine::Button* close = nullptr;
  std::vector<engine::Button*> emojiButtons;

  static ChatWindowLayout Build(engine::Scene& scene);
  // The view of the loaded screen scene, or null.
  static ChatView* Find(engine::Engine& engine);
};

}  // namespace varnhold
