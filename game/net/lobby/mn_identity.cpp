/*
 * Keeps a process-wide table from identity to the object bearing it, and a generator that hands
 * out new identities. One mutex guards the table, the generator and each object's identity_.
 * Objects enter the table through SetIdentity, and only while a registry exists; the generator
 * works without one.
 */
#include "net/lobby/mn_identity.h"

#include <memory>

#include "core/chained_hash.h"
#include "net/lobby/Mutex.h"

namespace {

using IdentityTable = CChainedHash<CMNIdentity, 8191>;

struct IdentityState {
  Mutex lock{"CMNIdentity Mutex"};
  MNIdentity generator;
  std::unique_ptr<IdentityTable> registry;
};

IdentityState& State() {
  static IdentityState state;
  return state;
}

// Callers hold the lock.
void Observe(IdentityState& state, const MNIdentity& identity) {
  // With the generator at (7, 5), observing (7, 9) makes the next identity (7, 10); (7, 3) or
  // another low changes nothing.
  if (state.generator.low == identity.low && state.generator.high < identity.high) state.generator.high = identity.high;
}

}  // namespace

// The table holds plain pointers, so an object must leave it before it dies.
CMNIdentity::~CMNIdentity() { Unregister(); }

MNIdentity CMNIdentity::GetIdentity() const {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  return identity_;
}

bool CMNIdentity::Unregister() {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  const MNIdentity borne = identity_;
  identity_ = MNIdentity();
  if (borne.IsNull() || !state.registry) return false;
  return state.registry->Remove(IdentityBucket(borne), [this](const CMNIdentity* entry) { return entry == this; });
}

bool CMNIdentity::SetIdentity(uint32_t low, uint32_t high) {
  // Takes and releases the lock itself, so another thread may briefly see a null identity.
  Unregister();
  IdentityState& state = State();
  MutexLock hold(state.lock);
  identity_ = MNIdentity{low, high};
  if (state.registry && !identity_.IsNull()) state.registry->Insert(IdentityBucket(identity_), this);
  Observe(state, identity_);
  return true;
}

bool CMNIdentity::AssignNewIdentity() { return SetIdentity(NextIdentity()); }

void CreateIdentityRegistry(uint32_t low, uint32_t high) {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  state.generator = MNIdentity{low, high};
  // The new table starts empty; objects already bearing an identity enter it at their next
  // SetIdentity.
  state.registry = std::make_unique<IdentityTable>();
}

void DestroyIdentityRegistry() {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  state.registry.reset();
}

CMNIdentity* FindIdentity(const MNIdentity& identity) {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  if (!state.registry) return nullptr;
  // Different identities can share a bucket, hence the full comparison.
  return state.registry->Find(IdentityBucket(identity),
                              [&identity](const CMNIdentity* entry) { return entry->identity_ == identity; });
}

MNIdentity NextIdentity() {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  ++state.generator.high;
  return state.generator;
}

void ObserveIdentity(const MNIdentity& identity) {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  Observe(state, identity);
}

uint32_t IdentityCount() {
  IdentityState& state = State();
  MutexLock hold(state.lock);
  return state.registry ? state.registry->Count() : 0;
}
