/*
 * Runs the popup manager's scene in an engine and drives it with injected taps and typed text, so
 * that tests can read back what a player would see. Its packet observers keep handlers in a table
 * and call them directly, without a queue. The hooks are shared between tests, so the fixture
 * resets them before it builds the scene and again when it is destroyed. The packet observer is
 * also installed before the scene, so that it is there for whatever the scene creates.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/threading/main_thread_dispatcher.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "engine/ui/ui_inspector.h"
#include "engine/ui/widgets.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

// A generic message table that really calls its handlers, as the client's does.
class TableObserver : public IPacketInstanceObserver {
 public:
  using IPacketInstanceObserver::Subscribe;
  using IPacketInstanceObserver::Unsubscribe;
  // Duplicates are kept: an action subscribed twice is called twice and has to be unsubscribed
  // twice.
  void Subscribe(std::type_index type, const PacketAction& action) override { _handlers[type].push_back(action); }
  // Searches from the newest entry and removes one match. An unknown action changes nothing.
  void Unsubscribe(std::type_index type, const PacketAction& action, bool) override {
    auto& list = _handlers[type];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (*it == action) {
        // A reverse iterator's base lies one past its element, so the next one's base is the
        // element itself: for the last of three, base is 3 and next(it).base() is index 2. The
        // erase invalidates the iterators, hence the return.
        list.erase(std::next(it).base());
        return;
      }
    }
  }
  void Invoke(const std::shared_ptr<ServerPacket>& packet) override {
    // A copy, so a handler may subscribe or unsubscribe during the loop; one removed meanwhile
    // still gets this packet. The key is the packet's own type, so handlers of a base type are not
    // called.
    auto list = _handlers[std::type_index(typeid(*packet))];
    for (auto& h : list) h(packet);
  }
  std::size_t Count(std::type_index type) { return _handlers[type].size(); }

 private:
  std::map<std::type_index, std::vector<PacketAction>> _handlers;
};

// Server packets go straight to the generic table, so the queue methods have nothing to do.
// Instance observers are made by the factory and not kept here, so packets handled here do not
// reach them.
class TablePacketObserver : public IPacketObserver {
 public:
  IPacketInstanceObserver& GenericObserver() override { return generic; }
  void BeginQueuePackets() override {}
  void HandlePacketQueue() override {}
  std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(const Guid&,
                                                                          const InstanceObserverFactory& make) override {
    return make();
  }
  void UnregisterPacketInstanceObserver(const Guid&) override {}
  void HandleServerPacket(std::shared_ptr<ServerPacket> packet) override { generic.Invoke(packet); }
  TableObserver generic;
};

// The popup manager's scene on a 1920 x 1080 screen, driven by taps and typing.
class UiTest : public ::testing::Test {
 protected:
  static engine::EngineOptions Options(float frameSeconds) {
    engine::EngineOptions o;
    o.frameSeconds = frameSeconds;
    return o;
  }
  explicit UiTest(float frameSeconds = 0.05f) : e(Options(frameSeconds)) {
    UiHooks::ResetAll();
    PacketObserver::Instance().Initialize<TablePacketObserver>();
    e.CreateObject("Common").AddComponent<MainThreadDispatcher>();
    scene = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    manager = scene.manager;
  }
  ~UiTest() override { UiHooks::ResetAll(); }

  engine::SceneObject& PopupParent() { return *scene.popupParent; }

  void Tap(engine::Vector2 at) {
    e.input().InjectMouseDown(at);
    e.Frame();
  }
  void Tap(const engine::Component& widget) { Tap(engine::UiSystem::CenterOnScreen(engine::RectOf(widget.object()))); }
  // A point near the screen's corner; popups under test must leave it free.
  void TapOutside() { Tap({5, 5}); }
  // Taps the field (which selects its text) and types the text, then presses return.
  void TypeInto(engine::InputField& field, const std::string& text) {
    Tap(field);
    if (text.empty()) {
      // The tap has selected the whole text, so one deletion empties the field whatever its
      // length.
      field.DeleteBackward();
    } else {
      field.Type(text);
    }
    field.Submit();
  }
  // The marker tells a missing label from one that is empty.
  std::string Visible(const engine::Label* label) const { return label ? label->VisibleText() : "<none>"; }
  // An empty string means that the popup is hidden or that its message is empty.
  std::string InfoShown() const {
    return scene.infoPopup->object().activeSelf() ? scene.infoPopup->_message->VisibleText() : "";
  }
  bool Contains(const std::string& dump, const std::string& line) { return dump.find(line) != std::string::npos; }

  engine::Engine e;
  PopupManagerScene scene;
  PopupManager* manager = nullptr;
};

}  // namespace varnhold
