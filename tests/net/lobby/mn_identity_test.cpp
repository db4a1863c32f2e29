/*
 * Checks the registry that leads from an identity, a pair of low and high numbers, to the object
 * bearing it, and the generator of new identities. Setting an identity enters the object;
 * Unregister or its destruction takes it out. The registry is shared by the whole process, so the
 * fixture makes a new one for each test, and a test that replaces or destroys it changes what
 * later lookups find.
 */
#include "net/lobby/mn_identity.h"

#include <memory>
#include <thread>
#include <vector>

#include "lobby_fixture.h"

namespace {
namespace mn_identity_test {

namespace {

class IdentityTest : public LobbyTest {
protected:
  void SetUp() override {
    LobbyTest::SetUp();
    CreateIdentityRegistry(0, 0);
  }
  void TearDown() override {
    DestroyIdentityRegistry();
    LobbyTest::TearDown();
  }
};

TEST_F(IdentityTest, TheBucketIsTheWrappingSumOfTheShiftedLowPartAndTheHighPart) {
  struct Case {
    MNIdentity identity;
    uint32_t bucket;
  };
  // 1 * 65536 % 8191 is 8, as 8 * 8191 = 65528, and {0, 65536} lands there too. For {0x10000, 5}
  // the shift pushes the low part out of the 32 bits and leaves 5.
  for (const Case& c : {Case{{1, 0}, 8}, Case{{0, 65536}, 8}, Case{{0x10000, 5}, 5}, Case{{0, 8191}, 0},
                        Case{{3333, 666}, (3333u * 65536u + 666u) % 8191u}}) {
    EXPECT_EQ(IdentityBucket(c.identity), c.bucket) << c.identity.low << "," << c.identity.high;
  }
  CMNIdentity a, b;
  a.SetIdentity(1, 0);
  b.SetIdentity(0, 65536);
  // Both objects sit in bucket 8, so the lookup has to compare the whole identity and not just the
  // bucket.
  EXPECT_EQ(FindIdentity({1, 0}), &a);
  EXPECT_EQ(FindIdentity({0, 65536}), &b);
  EXPECT_EQ(FindIdentity({0, 1}), nullptr);
}

TEST_F(IdentityTest, TheNewerBearerOfAnIdentityIsFoundUntilItLeaves) {
  CMNIdentity older, newer;
  older.SetIdentity(5, 5);
  newer.SetIdentity(MNIdentity{5, 5});
  EXPECT_EQ(FindIdentity({5, 5}), &newer);
  EXPECT_TRUE(newer.Unregister());
  EXPECT_TRUE(newer.GetIdentity().IsNull());
  EXPECT_EQ(FindIdentity({5, 5}), &older);
  {
    CMNIdentity passing;
    // Becomes the newest bearer, and its destruction at the end of the block must remove its own
    // entry and not the older one's.
    passing.SetIdentity(5, 5);
  }
  EXPECT_EQ(FindIdentity({5, 5}), &older);
}

TEST_F(IdentityTest, SettingTheBorneIdentityAgainLeavesOneEntry) {
  CMNIdentity object;
  object.SetIdentity(7, 9);
  object.SetIdentity(7, 9);
  EXPECT_EQ(IdentityCount(), 1u);
  EXPECT_TRUE(object.Unregister());
  EXPECT_EQ(IdentityCount(), 0u);
  EXPECT_FALSE(object.Unregister());
}

TEST_F(IdentityTest, TheGeneratorMovesPastIdentitiesOfItsLowPart) {
  // The generator now has low part 3334 and starts from 7. Registering {3334, 40} moves it to 40,
  // while 90 under low part 3335 does not count, so 41 comes next. Observing 60 raises it and the
  // later 50 does not lower it, which gives 61.
  CreateIdentityRegistry(3334, 7);
  CMNIdentity connection, other;
  connection.SetIdentity(3334, 40);
  other.SetIdentity(3335, 90);
  EXPECT_EQ(NextIdentity(), (MNIdentity{3334, 41}));
  ObserveIdentity({3334, 60});
  ObserveIdentity({3334, 50});
  CMNIdentity fresh;
  fresh.AssignNewIdentity();
  EXPECT_EQ(fresh.GetIdentity(), (MNIdentity{3334, 61}));
  EXPECT_EQ(FindIdentity({3334, 61}), &fresh);
}

TEST_F(IdentityTest, WithoutARegistryNothingIsFoundAndReplacingOneDropsOnlyItsEntries) {
  CMNIdentity kept;
  kept.SetIdentity(4, 4);
  CreateIdentityRegistry(0, 0);
  EXPECT_EQ(FindIdentity({4, 4}), nullptr);
  EXPECT_EQ(kept.GetIdentity(), (MNIdentity{4, 4}));
  // The object still carries its identity, but its entry went with the replaced registry, so there
  // is nothing to remove.
  EXPECT_FALSE(kept.Unregister());

  // TearDown destroys the registry once more after this, so destroying an absent one has to be
  // harmless.
  DestroyIdentityRegistry();
  CMNIdentity loose;
  EXPECT_TRUE(loose.SetIdentity(6, 6));
  EXPECT_EQ(FindIdentity({6, 6}), nullptr);
  EXPECT_FALSE(loose.Unregister());
}

TEST_F(IdentityTest, ManyThreadsRegisterFindAndLeaveTogether) {
  constexpr int threads = 8, each = 10000;
  std::vector<std::thread> workers;
  std::vector<int> misses(threads);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([t, &misses] {
      // Sized once and never grown, so the addresses that the lookups are compared with stay put.
      std::vector<CMNIdentity> objects(each);
      // The low part t + 1 differs for each thread, so no thread can hide another's objects and a
      // miss is a real one.
      for (int i = 0; i < each; ++i) objects[i].SetIdentity(uint32_t(t + 1), uint32_t(i + 1));
      for (int i = 0; i < each; ++i) misses[t] += FindIdentity({uint32_t(t + 1), uint32_t(i + 1)}) != &objects[i];
      for (int i = 0; i < each; ++i) misses[t] += !objects[i].Unregister();
      for (int i = 0; i < 100; ++i) NextIdentity();
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(misses[t], 0) << t;
  EXPECT_EQ(IdentityCount(), 0u);
}

}  // namespace

}  // namespace mn_identity_test
}  // namespace
