/*
 * Maps handles, a kind and an id, to live objects through two registries, and draws new handles
 * from one counter shared by both. Objects enter and leave by themselves: Register stores the
 * handle and inserts the object, Unregister or the destructor removes it, and the registries hold
 * plain pointers they do not own. ResetIdRegistries makes the registries; while there are none,
 * Register still stores the handle but makes no entry, and the registry lookups answer null.
 */
#include "core/registry.h"

#include <map>
#include <memory>
#include <utility>

#include "core/logs.h"
#include "core/unsaved_objects.h"

namespace {

struct Registries {
  CIdRegistry database;
  CIdRegistry runTime;
};

std::unique_ptr<Registries> g_registries;
CObjectId g_generator;  // {generator kind, counter}; null until the first reset
std::function<bool(const CObjectId&)> g_unsaved;

int g_readingFiles = 0;  // the files being read, one inside another

bool Unregistered(const CObjectId& id) { return id.IsNull() || id.kind == ObjectKind::Unregistered; }

// While a file is read: the generator goes on past a handle of its own kind.
void FollowHandleRead(const CObjectId& id) {
  // With the generator at {4712, 10}, reading {4712, 25} sets it to 25 and the next handle made is
  // 26; reading {4712, 7} or a handle of another kind changes nothing.
  if (g_readingFiles > 0 && id.kind >= ObjectKind::RunTimeBase && id.kind == g_generator.kind && id.id > g_generator.id)
    g_generator.id = id.id;
}

}  // namespace

// Entries compare by the handle their object holds at this moment, so an object's handle must not
// change between Insert and Remove.
CRegisteredHandle* CIdRegistry::FindInChain(const CObjectId& wanted) const {
  return table_.Find(BucketOf(wanted), [&wanted](const CRegisteredHandle* entry) { return entry->GetId() == wanted; });
}

void CIdRegistry::Insert(CRegisteredHandle* object) {
  const CObjectId& id = object->GetId();
  table_.Insert(BucketOf(id), object);
  const int32_t row = DirectRow(id.kind);
  if (row < 0 || id.id >= DirectIds) return;
  if (direct_.size() <= size_t(row)) direct_.resize(size_t(row) + 1);
  CDirectRow& direct = direct_[size_t(row)];
  // A new row accepts ids up to 1023 (the limit is 2 * 0 + 1024); after 100 placed entries the
  // limit is 1224. An id past it returns before entries is counted, so far handles do not raise
  // the limit.
  if (direct.ids.size() <= id.id) {
    // Grown only as far as the entries fill it: a far handle stays in the chains alone.
    if (id.id >= 2 * uint64_t(direct.entries) + DirectSlack) return;
    // The places it gains take the entries the chains alone held for them.
    const uint32_t from = uint32_t(direct.ids.size());
    direct.ids.resize(size_t(id.id) + 1, nullptr);
    // Stops short of id.id, whose place is set below; a place whose handle has no entry stays
    // null.
    for (uint32_t other = from; other < id.id; ++other)
      direct.ids[other] = FindInChain(CObjectId(id.kind, int64_t(other)));
  }
  direct.ids[id.id] = object;  // the newest entry answers
  ++direct.entries;
}

bool CIdRegistry::Remove(CRegisteredHandle* object) {
  const CObjectId id = object->GetId();
  if (!table_.Remove(BucketOf(id), [object](const CRegisteredHandle* entry) { return entry == object; })) return false;
  // An older entry under the same handle answers again.
  const int32_t row = DirectRow(id.kind);
  if (row >= 0 && size_t(row) < direct_.size()) {
    std::vector<CRegisteredHandle*>& ids = direct_[size_t(row)].ids;
    // Needed only when this object was the answer. The chain has already dropped it, so the search
    // finds the next newest entry, or null.
    if (id.id < ids.size() && ids[id.id] == object) ids[id.id] = FindInChain(id);
  }
  return true;
}

CRegisteredHandle* CIdRegistry::Find(uint16_t kind, uint32_t id) const {
  const int32_t row = DirectRow(kind);
  if (row >= 0 && size_t(row) < direct_.size()) {
    const std::vector<CRegisteredHandle*>& ids = direct_[size_t(row)].ids;
    if (id < ids.size() && ids[id]) return ids[id];
  }
  return FindInChain(CObjectId(kind, int64_t(id)));
}

void CIdRegistry::Clear() {
  table_.Clear();
  direct_.clear();
}

void CIdRegistry::ForEachId(const std::function<void(const CObjectId&)>& fn) const {
  table_.ForEach([&fn](const CRegisteredHandle* entry) { fn(entry->GetId()); });
}

bool IsDatabaseKind(uint16_t kind) {
  switch (kind) {
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 18:
      return true;
    default:
      // True for the kind Unregistered (0xFFFE) as well, so code that is about to remove an object
      // by its held handle also tests Unregistered.
      return kind >= ObjectKind::RunTimeBase;
  }
}

void ResetIdRegistries(const CObjectId& id, int kindOffset) {
  if (id.IsNull()) {
    if (g_registries) {
      g_registries->database.Clear();
      g_registries->runTime.Clear();
    }
    // Slot 2 gives kind 4714 with the counter at 0, so its first generated handle is {4714, 1}.
    g_generator = CObjectId(ObjectKind::RunTimeBase + kindOffset, 0);
  }
  if (!g_registries) g_registries = std::make_unique<Registries>();
  // With the generator's kind at 4714, the handle {4714, 500} makes the next id 501; a handle of
  // another kind leaves the counter alone.
  if (id.kind == g_generator.kind) g_generator.id = id.id;
}

void DestroyIdRegistries() {
  g_registries.reset();
  g_generator = NullObjectId;
}

bool IdRegistriesExist() { return g_registries != nullptr; }

void NewDynamicId(CObjectId& out) {
  ++g_generator.id;
  out = g_generator;
}

const CObjectId& CurrentGeneratorId() { return g_generator; }

CReadingFileHandles::CReadingFileHandles() { ++g_readingFiles; }
CReadingFileHandles::~CReadingFileHandles() { --g_readingFiles; }

void SetUnsavedObjectTest(std::function<bool(const CObjectId&)> test) { g_unsaved = std::move(test); }

std::vector<CObjectId> HighestRunTimeIds() {
  constexpr uint32_t kKinds = ObjectKind::RunTimeBase - 1;  // one kind for each slot of a session
  std::map<uint16_t, uint32_t> highest;
  auto note = [&highest](const CObjectId& id) {
    if (id.kind < ObjectKind::RunTimeBase || id.kind >= ObjectKind::RunTimeBase + kKinds) return;
    auto [at, added] = highest.try_emplace(id.kind, id.id);
    if (!added && id.id > at->second) at->second = id.id;
  };
  if (g_registries) {
    // Database entries count without asking g_unsaved, which holds back run-time objects alone.
    g_registries->database.ForEachId(note);
    g_registries->runTime.ForEachId([&note](const CObjectId& id) {
      if (!g_unsaved || !g_unsaved(id)) note(id);
    });
  }
  std::vector<CObjectId> ids;
  for (const auto& [kind, id] : highest) ids.emplace_back(kind, int64_t(id));
  return ids;
}

// --- CIdentifiedObject ---

CIdentifiedObject::~CIdentifiedObject() {
  if (g_registries && IsDatabaseKind(id_.kind) && !Unregistered(id_)) g_registries->database.Remove(this);
}

bool CIdentifiedObject::Register(const CObjectId& id) {
  if (!IsDatabaseKind(id.kind)) {
    // Leave the database first: an entry under the old handle would outlive the object, since the
    // destructor looks only at the handle it holds then.
    if (IsDatabaseKind(id_.kind) && !Unregistered(id_)) Unregister();
    id_ = id;
    return true;
  }
  if (g_registries && g_registries->database.Find(id.kind, id.id)) CriticalError("Database Mismatch");
  // Has to come before id_ changes: Remove finds the bucket from the handle the object still
  // holds.
  if (!Unregistered(id_)) Unregister();
  id_ = id;
  if (g_registries) g_registries->database.Insert(this);
  FollowHandleRead(id);
  return true;
}

// The call to Register is virtual, so a derived class that overrides it receives the generated
// handle too.
bool CIdentifiedObject::RegisterNew() {
  CObjectId id;
  NewDynamicId(id);
  return Register(id);
}

bool CIdentifiedObject::Unregister() {
  // Such a kind has no entry to remove, so only the handle changes.
  if (!IsDatabaseKind(id_.kind)) {
    id_.kind = ObjectKind::Unregistered;
    return true;
  }
  if (!g_registries || Unregistered(id_)) return false;
  g_registries->database.Remove(this);
  id_.kind = ObjectKind::Unregistered;
  return true;
}

int CIdentifiedObject::HandleEvent(CQZEvent&) { return 0; }

// --- CIdHolder ---

int CIdHolder::HandleEvent(CQZEvent&) { return 0; }

// --- CDynamicObject ---

CDynamicObject::CDynamicObject(const CObjectId& id) {
  id_ = id;
  if (g_registries) g_registries->runTime.Insert(this);
  FollowHandleRead(id);
}

CDynamicObject::~CDynamicObject() {
  if (g_registries && !Unregistered(id_)) g_registries->runTime.Remove(this);
}

bool CDynamicObject::Register(const CObjectId& id) {
  if (!Unregistered(id_)) Unregister();
  id_ = id;
  if (g_registries) g_registries->runTime.Insert(this);
  FollowHandleRead(id);
  return true;
}

bool CDynamicObject::RegisterNew() {
  CObjectId id;
  NewDynamicId(id);
  return Register(id);
}

bool CDynamicObject::Unregister() {
  if (!g_registries || Unregistered(id_)) return false;
  g_registries->runTime.Remove(this);
  id_ = NullObjectId;
  return true;
}

int CDynamicObject::HandleEvent(CQZEvent&) { return 0; }

// --- Resolvers ---

CIdentifiedObject* ResolveObjectId(const CObjectId& id) {
  if (id.kind == ObjectKind::Province) {
    const CObjectTables& tables = ObjectTables();
    if (!tables.provinces || id.id >= uint32_t(tables.provinceCount)) return nullptr;
    return tables.provinces[id.id];
  }
  if (!IsDatabaseKind(id.kind) || !g_registries) return nullptr;
  // The cast holds because only CIdentifiedObject inserts into the database registry;
  // CRegisteredHandle has no virtual functions, so the type cannot be checked at run time.
  return static_cast<CIdentifiedObject*>(g_registries->database.Find(id.kind, id.id));
}

CIdHolder* ResolveIdHolder(const CObjectId& id) {
  const CObjectTables& tables = ObjectTables();
  if (id.kind == ObjectKind::FixedReceiver) return tables.router;
  // Id 1422 is the last with a place; from 1423 on the answer is null, as it is for a place that
  // no country fills.
  if (id.kind == ObjectKind::Country && id.id < uint32_t(CObjectTables::CountryCount)) return tables.countries[id.id];
  return nullptr;
}

CDynamicObject* FindDynamicObject(const CObjectId& id) {
  if (!g_registries) return nullptr;
  return static_cast<CDynamicObject*>(g_registries->runTime.Find(id.kind, id.id));
}
