#pragma once

// The trigger pass's record of the body-trigger pairs that overlapped after the last step, kept from
// step to step so that a pass can tell enters from stays and find the exits; a collider that goes takes
// its pairs with it.

namespace engine {

class Collider;

namespace detail {

// Forgets every kept pair the collider is part of (it is being destroyed).
void ForgetTriggerContacts(const Collider& collider);

}  // namespace detail
}  // namespace engine
