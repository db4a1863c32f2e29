#pragma once

#include <cstdint>

// The identity of an object taking part in the lobby's remote calls. While it bears a non-null identity
// it is entered in the process-wide identity registry, where the transport finds it.
struct MNIdentity {
  uint32_t low = 0;
  uint32_t high = 0;

  bool IsNull() const { return low == 0 && high == 0; }
  friend bool operator==(const MNIdentity&, const MNIdentity&) = default;
};

// The lobby server's identity, sender and target of all its messages.
constexpr MNIdentity LobbyIdentity{3333, 666};
// The low part of a client connection's identity (3334, connection number).
constexpr uint32_t ConnectionIdentityLow = 3334;

class CMNIdentity {
public:
  CMNIdentity() = default;
  virtual ~CMNIdentity();
  CMNIdentity(const CMNIdentity&) = delete;
  CMNIdentity& operator=(const CMNIdentity&) = delete;

  // Leaves the registry under the old identity, enters it under the new one and moves the generator's
  // high part up to it when the low parts agree. Without a registry only the identity is kept.
  virtual bool SetIdentity(uint32_t low, uint32_t high);
  virtual bool SetIdentity(const MNIdentity& identity) { return SetIdentity(identity.low, identity.high); }
  // Takes the next generated identity.
  virtual bool AssignNewIdentity();
  // Leaves the registry and bears the null identity; false when no entry was removed.
  virtual bool Unregister();

  MNIdentity GetIdentity() const;

private:
  friend CMNIdentity* FindIdentity(const MNIdentity& identity);
  MNIdentity identity_;  // guarded by the registry's lock
};

// The bucket of an identity among 8,191, in wrapping 32-bit arithmetic.
constexpr uint32_t IdentityBucket(const MNIdentity& identity) { return ((identity.low << 16) + identity.high) % 8191; }

// A new empty registry with the generator at (low, high). A registry it replaces loses its entries,
// not its objects: they keep their identities, and their later Unregister answers false.
void CreateIdentityRegistry(uint32_t low, uint32_t high);
void DestroyIdentityRegistry();
// The newest object bearing the identity; null without a registry.
CMNIdentity* FindIdentity(const MNIdentity& identity);
// The generator's high part goes up by one; answers the generator.
MNIdentity NextIdentity();
// Moves the generator's high part up to the identity's when their low parts agree.
void ObserveIdentity(const MNIdentity& identity);
// Entries in the registry (0 without one).
uint32_t IdentityCount();
