#pragma once

#include <span>
#include <utility>

#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/events/event_type.h"

namespace varnhold {

using LocalPlayerEventHandler = std::pair<EventType, EventAction<IEventData>>;

// Subscribes a view's handlers to the local player's events, or unsubscribes them, once per change of
// the wish; returns whether they are subscribed now (never without a local player, whose observer then
// holds nothing of the view).
bool SetLocalPlayerEvents(bool subscribe, bool subscribedNow, std::span<const LocalPlayerEventHandler> handlers);

}  // namespace varnhold
