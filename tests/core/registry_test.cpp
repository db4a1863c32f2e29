/*
 * Checks how objects are entered under their handles and found again. Identified objects of
 * certain kinds go into a database, dynamic objects into a separate run-time registry, and
 * provinces, countries and the router are looked up in plain tables. Objects enter through their
 * constructors or a Register call and leave when unregistered or destroyed. The registries and
 * tables are global, so the fixture builds them before a test and takes them down after it. The
 * last tests work on registries of their own, filled by hand.
 */
#include "core/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/message_box.h"
#include "platform/platform.h"

namespace {
namespace registry_test {

namespace {

class Registry : public testing::Test {
protected:
  void SetUp() override {
    ResetIdRegistries(NullObjectId, 0);
    NullPlatformMessageBox().ResetRecord();
    NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  }
  void TearDown() override {
    DestroyIdRegistries();
    // A test may have pointed the tables at its own local objects, which are gone by now. Emptying
    // the tables keeps later lookups from following those pointers.
    ObjectTables() = CObjectTables();
  }
};

struct Title : CIdentifiedObject {
  using CIdentifiedObject::CIdentifiedObject;
};
struct Army : CDynamicObject {
  using CDynamicObject::CDynamicObject;
};
struct Country : CIdHolder {};
// A bare handle, entered into a registry by hand.
struct Handle : CRegisteredHandle {
  // Sets the handle directly and registers nothing, so a registry under test holds only what the
  // test inserts.
  explicit Handle(const CObjectId& id) { id_ = id; }
};

}  // namespace

TEST_F(Registry, GeneratorCountsFromOneUnderThisMachinesKind) {
  CObjectId id;
  NewDynamicId(id);
  EXPECT_EQ(id, CObjectId(4712, 1));
  NewDynamicId(id);
  EXPECT_EQ(id, CObjectId(4712, 2));

  // The slot is added to the base kind, 4712 + 2 = 4714, so machines in different slots never
  // generate the same handle.
  ResetIdRegistries(NullObjectId, 2);  // the machine in slot 2
  NewDynamicId(id);
  EXPECT_EQ(id, CObjectId(4714, 1));
  // The handle passed in is the last one used, so counting goes on with 501. It takes effect only
  // if its kind is this machine's own.
  ResetIdRegistries(CObjectId(4714, 500), 0);
  NewDynamicId(id);
  EXPECT_EQ(id, CObjectId(4714, 501));
  ResetIdRegistries(CObjectId(11, 900), 0);  // another kind changes nothing
  NewDynamicId(id);
  EXPECT_EQ(id, CObjectId(4714, 502));

  DestroyIdRegistries();
  EXPECT_FALSE(IdRegistriesExist());
  ResetIdRegistries(CObjectId(11, 900), 0);  // makes the registries when missing
  EXPECT_TRUE(IdRegistriesExist());
}

TEST_F(Registry, DuplicateHandleRaisesMismatchAndNewerWinsUntilDeleted) {
  Title first(CObjectId(11, 5));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(ResolveObjectId(CObjectId(11, 5)), &first);
  {
    auto second = std::make_unique<Title>(CObjectId(11, 5));
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
    EXPECT_NE(NullPlatformMessageBox().LastText().find("Database Mismatch"), std::string::npos);
    EXPECT_EQ(ResolveObjectId(CObjectId(11, 5)), second.get());
  }
  EXPECT_EQ(ResolveObjectId(CObjectId(11, 5)), &first);

  // Registering again under its own handle also warns, and leaves one entry.
  first.Register(CObjectId(11, 5));
  // The object was still entered under this handle, so it collided with itself and raised a second
  // warning.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_TRUE(first.Unregister());
  EXPECT_EQ(ResolveObjectId(CObjectId(11, 5)), nullptr);
  EXPECT_EQ(first.GetId(), CObjectId(0xFFFE, 5));  // keeps its id, matches nothing
  EXPECT_FALSE(first.Unregister());
}

TEST_F(Registry, OnlyDatabaseKindsEnterTheDatabase) {
  // Registering succeeds and stores the handle for these kinds too, but the lookup finds nothing,
  // because no entry is made in the database.
  for (CObjectId id : {CObjectId(4, 7), CObjectId(8, 1), CObjectId(3, 2)}) {
    Title t;
    EXPECT_TRUE(t.Register(id));
    EXPECT_EQ(t.GetId(), id);
    EXPECT_EQ(ResolveObjectId(id), nullptr);
    EXPECT_TRUE(t.Unregister());
    EXPECT_EQ(t.GetId().kind, 0xFFFE);
  }
  {
    Title moved(CObjectId(11, 6));
    moved.Register(CObjectId(4, 1));  // leaves the database on the way out of its database kind
    EXPECT_EQ(ResolveObjectId(CObjectId(11, 6)), nullptr);
  }
  EXPECT_EQ(ResolveObjectId(CObjectId(11, 6)), nullptr);
  Title generated;
  generated.RegisterNew();
  EXPECT_EQ(generated.GetId(), CObjectId(4712, 1));
  EXPECT_EQ(ResolveObjectId(CObjectId(4712, 1)), &generated);
  generated.RegisterAs(17, 3);  // moves: the old handle is free again
  EXPECT_EQ(ResolveObjectId(CObjectId(4712, 1)), nullptr);
  EXPECT_EQ(ResolveObjectId(CObjectId(17, 3)), &generated);
}

TEST_F(Registry, DynamicObjectsLiveInTheRunTimeRegistry) {
  auto army = std::make_unique<Army>(CObjectId(4712, 40));
  EXPECT_EQ(FindDynamicObject(CObjectId(4712, 40)), army.get());
  // The two registries do not see each other's entries, even for a kind that the database also
  // accepts.
  EXPECT_EQ(ResolveObjectId(CObjectId(4712, 40)), nullptr);
  Army odd(CObjectId(3, 1));  // any kind
  EXPECT_EQ(FindDynamicObject(CObjectId(3, 1)), &odd);
  EXPECT_TRUE(odd.Unregister());
  // A dynamic object loses its whole handle here, whereas an identified object keeps its id and
  // only changes its kind to 0xFFFE.
  EXPECT_TRUE(odd.GetId().IsNull());
  EXPECT_FALSE(odd.Unregister());
  army.reset();
  EXPECT_EQ(FindDynamicObject(CObjectId(4712, 40)), nullptr);
}

TEST_F(Registry, ProvincesCountriesAndTheRouterResolveByIndex) {
  Title p0, p1;
  CIdentifiedObject* provinces[] = {&p0, &p1};
  Country c5;
  Country router;
  CObjectTables& tables = ObjectTables();
  tables.provinces = provinces;
  tables.provinceCount = 2;
  tables.countries[5] = &c5;
  tables.router = &router;

  EXPECT_EQ(ResolveObjectId(CObjectId(4, 1)), &p1);
  EXPECT_EQ(ResolveObjectId(CObjectId(4, 2)), nullptr);
  // The id -1 is stored as 0xFFFFFFFF and must fail the range check, not read in front of the
  // array.
  EXPECT_EQ(ResolveObjectId(CObjectId(4, -1)), nullptr);
  // Countries are holders, not identified objects, so only ResolveIdHolder answers for them.
  EXPECT_EQ(ResolveObjectId(CObjectId(3, 5)), nullptr);
  EXPECT_EQ(ResolveIdHolder(CObjectId(3, 5)), &c5);
  EXPECT_EQ(ResolveIdHolder(CObjectId(3, 6)), nullptr);
  EXPECT_EQ(ResolveIdHolder(CObjectId(3, 1423)), nullptr);
  // The router is found by its kind alone: nothing was set up under id 999.
  EXPECT_EQ(ResolveIdHolder(CObjectId(2, 999)), &router);
  EXPECT_EQ(ResolveIdHolder(CObjectId(11, 5)), nullptr);
}

// Stands outside the fixture, whose SetUp would create the registries that have to be missing
// here.
TEST(RegistryWithout, LookupsBeforeAnyGameAnswerNone) {
  DestroyIdRegistries();
  EXPECT_EQ(ResolveObjectId(CObjectId(11, 5)), nullptr);
  EXPECT_EQ(ResolveObjectId(CObjectId(4, 5)), nullptr);
  EXPECT_EQ(FindDynamicObject(CObjectId(4712, 1)), nullptr);
  EXPECT_EQ(ResolveIdHolder(CObjectId(3, 5)), nullptr);
  Title t(CObjectId(11, 5));  // stored, entered nowhere
  EXPECT_EQ(t.GetId(), CObjectId(11, 5));
  EXPECT_FALSE(t.Unregister());
  Army a;
  EXPECT_FALSE(a.Unregister());
}

TEST(IdRegistry, BucketsWrapAndNewestComesFirst) {
  EXPECT_EQ(CIdRegistry::BucketOf(CObjectId(0, 8191)), 0u);
  // By hand: 11 * 65536 + 5 = 720901, and the remainder after dividing by 8191 is 93.
  EXPECT_EQ(CIdRegistry::BucketOf(CObjectId(11, 5)), ((11u << 16) + 5u) % 8191u);
  // The sum overflows 32 bits and wraps to 0xFFFEFFFF before the remainder is taken.
  EXPECT_EQ(CIdRegistry::BucketOf(CObjectId(0xFFFF, -1)), ((0xFFFFu << 16) + 0xFFFFFFFFu) % 8191u);
  CIdRegistry registry;
  // Kind 4 never enters the database, so RegisterAs gives both objects the same handle without a
  // mismatch warning.
  Title a, b;  // not registered anywhere: only their handles matter here
  a.RegisterAs(4, 1);
  b.RegisterAs(4, 1);
  registry.Insert(&a);
  registry.Insert(&b);
  EXPECT_EQ(registry.Find(4, 1), &b);
  EXPECT_TRUE(registry.Remove(&b));
  EXPECT_EQ(registry.Find(4, 1), &a);
  EXPECT_FALSE(registry.Remove(&b));
  EXPECT_EQ(registry.Count(), 1u);
}

// Small handles are answered from the direct table, large ones and odd kinds from the chains: both
// must answer the newest entry under a handle and follow every removal.
TEST(IdRegistry, EveryHandleAnswersItsNewestEntryThroughRemovals) {
  // The handles lie on both sides of the direct table's limits: its last id and the one after, the
  // first kind beyond it, and the largest id.
  const CObjectId handles[] = {
      CObjectId(10, 0),          CObjectId(10, 5),
      CObjectId(4712, 1),        CObjectId(4712 + 4710, 7),
      CObjectId(10, CIdRegistry::DirectIds - 1), CObjectId(10, CIdRegistry::DirectIds),
      CObjectId(10, -1),         CObjectId(CIdRegistry::DirectKinds, 3),
      CObjectId(0xFFFE, 3)};
  for (const CObjectId& handle : handles) {
    SCOPED_TRACE(testing::Message() << handle.kind << ":" << handle.id);
    CIdRegistry registry;
    // A neighbour with the next id shows that removals under one handle leave others alone. For
    // the largest id the next one no longer fits 32 bits, so the checks below ask other for its
    // handle instead of working it out.
    Handle older(handle), newer(handle), other(CObjectId(handle.kind, int64_t(handle.id) + 1));
    EXPECT_EQ(registry.Find(handle.kind, handle.id), nullptr);
    registry.Insert(&older);
    registry.Insert(&other);
    EXPECT_EQ(registry.Find(handle.kind, handle.id), &older);
    registry.Insert(&newer);
    EXPECT_EQ(registry.Find(handle.kind, handle.id), &newer);
    EXPECT_TRUE(registry.Remove(&older));  // the older one leaving changes no answer
    EXPECT_EQ(registry.Find(handle.kind, handle.id), &newer);
    // Entering it again makes the older object the newest: the order of insertion decides, not the
    // order in which the objects were made.
    registry.Insert(&older);
    EXPECT_EQ(registry.Find(handle.kind, handle.id), &older);
    EXPECT_TRUE(registry.Remove(&older));  // the newest leaving gives the answer back to the one before
    EXPECT_EQ(registry.Find(handle.kind, handle.id), &newer);
    EXPECT_TRUE(registry.Remove(&newer));
    EXPECT_FALSE(registry.Remove(&newer));
    EXPECT_EQ(registry.Find(handle.kind, handle.id), nullptr);
    EXPECT_EQ(registry.Find(other.GetId().kind, other.GetId().id), &other);
    registry.Clear();
    EXPECT_EQ(registry.Find(other.GetId().kind, other.GetId().id), nullptr);
    EXPECT_EQ(registry.Count(), 0u);
  }
}

// A kind's table grows only as its entries fill it: a far handle entered first is answered from the
// chains, and still once the table has grown past it; a newer entry there then answers first.
TEST(IdRegistry, AFarHandleIsFoundBeforeAndAfterTheTableGrowsPastIt) {
  CIdRegistry registry;
  const uint32_t far = 3 * CIdRegistry::DirectSlack;
  Handle lonely(CObjectId(10, int64_t(far)));
  registry.Insert(&lonely);
  EXPECT_EQ(registry.Find(10, far), &lonely);
  std::vector<std::unique_ptr<Handle>> filling;
  // Fills the ids around far and one beyond it, so that the table has to grow past the place where
  // lonely would stand.
  for (uint32_t id = 0; id <= far + 1; ++id) {
    if (id == far) continue;
    filling.push_back(std::make_unique<Handle>(CObjectId(10, int64_t(id))));
    registry.Insert(filling.back().get());
  }
  EXPECT_EQ(registry.Find(10, far), &lonely);
  EXPECT_EQ(registry.Find(10, far + 1), filling.back().get());
  Handle newer(CObjectId(10, int64_t(far)));
  registry.Insert(&newer);
  EXPECT_EQ(registry.Find(10, far), &newer);
  // The newer entry was made after the growth, the lonely one before it, so this removal has to
  // bring back an entry that was stored earlier in a different place.
  EXPECT_TRUE(registry.Remove(&newer));
  EXPECT_EQ(registry.Find(10, far), &lonely);
  EXPECT_TRUE(registry.Remove(&lonely));
  EXPECT_EQ(registry.Find(10, far), nullptr);
  for (const auto& handle : filling) EXPECT_TRUE(registry.Remove(handle.get()));
  EXPECT_EQ(registry.Count(), 0u);
}

}  // namespace registry_test
}  // namespace
