#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/chained_hash.h"
#include "core/object_id.h"

class CQZEvent;

// Handles become objects through two registries: the object database (objects that scenarios and
// saved games name, and those made under generated handles) and the run-time registry (armies,
// divisions, construction sites, combats). Objects enter by deriving from CIdentifiedObject or
// CDynamicObject; CIdHolder objects hold a handle without registering and are found by kind.

// What a registry entry points at: the handle of a registered base.
class CRegisteredHandle {
public:
  const CObjectId& GetId() const { return id_; }

protected:
  CObjectId id_;
};

// A chained hash of 8191 buckets keyed by ((kind << 16) + id) mod 8191. Entries keep no key of their
// own: they match by the object's current handle, and the newest entry of a bucket comes first.
// Beside the chains, handles of the file kinds and of the first generated kinds are also kept in a
// table by kind and id that holds each handle's answer, the newest entry under it: lookups of those
// read it without walking a chain. A kind's table grows only as far as its entries fill it, so a file
// naming a few far-apart handles costs no more than its entries; a handle beyond the table is looked
// up in the chains, and its entries move into the table once it grows past them.
class CIdRegistry {
public:
  static constexpr uint32_t BucketCount = 8191;

  CIdRegistry() = default;
  CIdRegistry(const CIdRegistry&) = delete;
  CIdRegistry& operator=(const CIdRegistry&) = delete;

  static uint32_t BucketOf(const CObjectId& id) { return ((uint32_t(id.kind) << 16) + id.id) % BucketCount; }

  // The kinds with a direct table: the file kinds below this, and as many generated kinds from 4712.
  static constexpr uint32_t DirectKinds = 64;
  // Ids below this may have a place in it.
  static constexpr uint32_t DirectIds = 1u << 18;
  // A kind's table reaches an id only below this many places past twice its entries.
  static constexpr uint32_t DirectSlack = 1024;

  void Insert(CRegisteredHandle* object);
  // Removes the entry of this very object (two objects may share a handle); false when none.
  bool Remove(CRegisteredHandle* object);
  CRegisteredHandle* Find(uint16_t kind, uint32_t id) const;
  void Clear();
  uint32_t Count() const { return table_.Count(); }
  // The handle of every entry, in no particular order.
  void ForEachId(const std::function<void(const CObjectId&)>& fn) const;

private:
  // The direct table's row of a kind, or -1 for a kind without one.
  static int32_t DirectRow(uint32_t kind) {
    if (kind < DirectKinds) return int32_t(kind);
    if (kind >= 4712 && kind < 4712 + DirectKinds) return int32_t(kind - 4712 + DirectKinds);
    return -1;
  }
  CRegisteredHandle* FindInChain(const CObjectId& wanted) const;

  struct CDirectRow {
    std::vector<CRegisteredHandle*> ids;  // by id; empty places are looked up in the chains
    uint32_t entries = 0;                 // entries ever placed in it
  };
  CChainedHash<CRegisteredHandle, BucketCount> table_;
  std::vector<CDirectRow> direct_;  // by DirectRow; grown on insertion
};

// Registered in the object database when its kind is a database kind (6, 7, 9 to 14, 17, 18, and
// from 4712 up); other kinds (provinces, the session receiver) only store the handle.
class CIdentifiedObject : public CRegisteredHandle {
public:
  CIdentifiedObject() = default;
  explicit CIdentifiedObject(const CObjectId& id) { CIdentifiedObject::Register(id); }
  virtual ~CIdentifiedObject();
  CIdentifiedObject(const CIdentifiedObject&) = delete;
  CIdentifiedObject& operator=(const CIdentifiedObject&) = delete;

  // A handle already in the database shows "Database Mismatch"; on Ignore both stay registered and
  // lookups answer the newer. Always answers true.
  virtual bool Register(const CObjectId& id);
  virtual bool RegisterAs(uint16_t kind, uint32_t id) { return Register(CObjectId(kind, int64_t(id))); }
  virtual bool RegisterNew();
  // Leaves the database; the object keeps its id under kind 0xFFFE so its handle matches nothing.
  virtual bool Unregister();
  virtual int HandleEvent(CQZEvent& event);
};

// Holds a handle without registering it: countries, the event router, the movement and combat
// receivers. Found by kind.
class CIdHolder : public CRegisteredHandle {
public:
  CIdHolder() = default;
  virtual ~CIdHolder() { id_ = NullObjectId; }
  CIdHolder(const CIdHolder&) = delete;
  CIdHolder& operator=(const CIdHolder&) = delete;

  virtual bool SetId(const CObjectId& id) {
    id_ = id;
    return true;
  }
  virtual bool ClearId() {
    id_ = NullObjectId;
    return true;
  }
  virtual int HandleEvent(CQZEvent& event);
};

// Registered in the run-time registry under any kind, without a check for a handle in use.
class CDynamicObject : public CRegisteredHandle {
public:
  CDynamicObject() = default;
  explicit CDynamicObject(const CObjectId& id);
  virtual ~CDynamicObject();
  CDynamicObject(const CDynamicObject&) = delete;
  CDynamicObject& operator=(const CDynamicObject&) = delete;

  virtual bool Register(const CObjectId& id);
  virtual bool RegisterNew();
  // Leaves the registry and holds the null handle.
  virtual bool Unregister();
  virtual int HandleEvent(CQZEvent& event);
};

bool IsDatabaseKind(uint16_t kind);

// Game initialisation passes the null handle and this machine's slot in the session, so each machine
// generates handles under a kind of its own (4712 + slot); a handle of the generator's kind moves the
// counter past it. Makes the registries when they are missing.
void ResetIdRegistries(const CObjectId& id, int kindOffset);
// Frees both registries and their entries and resets the generator. Also known as FreeIdRegistries.
void DestroyIdRegistries();
bool IdRegistriesExist();
void NewDynamicId(CObjectId& out);
const CObjectId& CurrentGeneratorId();
// While one lives, a game file is being read: each handle of the generator's kind registered in either
// registry moves the generator past it, so that a file without the header's run-time id still makes no
// handle it named. Files read inside a file (includes) nest.
class CReadingFileHandles {
public:
  CReadingFileHandles();
  ~CReadingFileHandles();
  CReadingFileHandles(const CReadingFileHandles&) = delete;
  CReadingFileHandles& operator=(const CReadingFileHandles&) = delete;
};
// For each generated kind (4712 up to 4712 + 4710) that has objects in either registry, the highest id
// of that kind, by kind; a saved game carries them so that the generators go on past them.
std::vector<CObjectId> HighestRunTimeIds();

// Database kinds: the object database; kind 4: the province with that id; anything else: none.
CIdentifiedObject* ResolveObjectId(const CObjectId& id);
// Kind 2, any id: the event router; kind 3: the live country with that id; anything else: none.
CIdHolder* ResolveIdHolder(const CObjectId& id);
// The run-time registry's answer for any kind.
CDynamicObject* FindDynamicObject(const CObjectId& id);

// Filled by their owners: the map code sets the province records by id (null when no map is loaded),
// the country code the live countries, the event code the router.
struct CObjectTables {
  static constexpr int CountryCount = 1423;  // country ids 0..1422

  CIdentifiedObject* const* provinces = nullptr;  // indexed by province id
  int provinceCount = 0;
  CIdHolder* countries[CountryCount] = {};
  CIdHolder* router = nullptr;
};
// Inline: the live-country table is read in the innermost loops.
inline CObjectTables& ObjectTables() {
  static CObjectTables tables;
  return tables;
}
