/*
 * Puts the linked list template through adding, inserting, searching, copying and removing, then
 * checks the scratch id lists that code borrows for a while. Elements reads a list through its
 * iterators, while ExpectConsistent follows the raw nodes, so a wrong prev or tail shows even when
 * the contents look right. Removal has two forms: normally the node goes at once, but while the
 * list is flagged as iterating it is only marked, and it stays counted and findable until the
 * purge.
 */
#include "core/list.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/id_scratch.h"

namespace {
namespace list_test {

namespace {

template <class T>
std::vector<T> Elements(const CList<T>& list) {
  std::vector<T> out;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
  return out;
}

// Checks the links both ways against the count.
template <class T>
void ExpectConsistent(const CList<T>& list) {
  uint32_t forward = 0;
  const CListNode<T>* last = nullptr;
  for (const CListNode<T>* node = list.GetHeadNode(); node; node = node->next) {
    EXPECT_EQ(node->prev, last);
    last = node;
    ++forward;
  }
  // After the loop last is the final node reached, or still null for an empty list, so this one
  // check covers both cases.
  EXPECT_EQ(last, list.GetTailNode());
  EXPECT_EQ(forward, list.Count());
  EXPECT_EQ(list.GetHeadNode() == nullptr, list.Count() == 0);
}

// Counts its own destructions, to show what a list frees and what it leaves alone.
struct Tracked {
  // The counter belongs to the test and must outlive the objects that point at it.
  explicit Tracked(int* deaths) : deaths(deaths) {}
  virtual ~Tracked() { ++*deaths; }
  int* deaths;
};

}  // namespace

TEST(List, EmptyListAnswersNothing) {
  CList<int*> list;
  int x = 0;
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.Begin().IsEnd());
  EXPECT_TRUE(list.FindNode(&x).IsEnd());
  EXPECT_FALSE(list.Contains(&x));
  EXPECT_FALSE(list.Remove(&x));
  // Begin() of an empty list is already an end position, and removing there must answer false.
  EXPECT_FALSE(list.RemoveNode(list.Begin()));
  int calls = 0;
  list.ForEach([&](int*) { ++calls; });
  EXPECT_EQ(calls, 0);
  list.RemoveAll();
  ExpectConsistent(list);
}

TEST(List, AddingRemovingAndInsertingKeepLinksRight) {
  CList<int> list;
  list.AddHead(2);  // first node is head and tail
  ExpectConsistent(list);
  list.AddTail(3);
  list.AddHead(1);
  list.AddTail(2);  // held twice
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3, 2}));
  EXPECT_TRUE(list.Remove(2));  // the one nearer the head
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 3, 2}));
  // Takes the remaining 2 and leaves {1, 3}, so the next call finds nothing and answers false.
  EXPECT_TRUE(list.Remove(2));
  EXPECT_FALSE(list.Remove(2));
  list.InsertBefore(0, list.Begin());  // at the head: becomes the head
  auto three = list.FindNode(3);
  list.InsertBefore(2, three);
  EXPECT_EQ(Elements(list), (std::vector<int>{0, 1, 2, 3}));
  ExpectConsistent(list);
  EXPECT_TRUE(list.Remove(0));  // head
  EXPECT_TRUE(list.Remove(3));  // tail
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 2}));
  ExpectConsistent(list);
  list.Remove(1);
  list.Remove(2);
  ExpectConsistent(list);  // head and tail null again
}

TEST(List, FindFromStartsAtItsOwnPosition) {
  CList<int> list;
  for (int v : {5, 7, 5, 9}) list.AddTail(v);
  auto first = list.FindNode(5);
  // The search tests the given position first, so starting on a match returns that same match. To
  // reach the next one the caller must step once: from the 7 in {5, 7, 5, 9} it finds the second
  // 5, and from the 9 it finds none.
  EXPECT_EQ(list.FindFrom(first, 5), first);
  auto after = first;
  after.PostIncrement();
  auto second = list.FindFrom(after, 5);
  ASSERT_FALSE(second.IsEnd());
  EXPECT_FALSE(second == first);
  second.PostIncrement();
  EXPECT_TRUE(list.FindFrom(second, 5).IsEnd());
  // A default-made iterator counts as an end position.
  EXPECT_TRUE(list.FindFrom(CList<int>::Iterator(), 5).IsEnd());
}

TEST(List, WalkMarksRemovalsAndPurgesEachNodeOnce) {
  int deaths = 0;
  CList<Tracked*> list;
  std::vector<Tracked*> objects;
  for (int i = 0; i < 5; ++i) {
    objects.push_back(new Tracked(&deaths));
    list.AddTail(objects.back());
  }
  {
    // The walk flags the list for as long as it lives. The inner scope is there to end it, which
    // purges the marked nodes and clears the flag before the checks below.
    CListWalk walk(list);
    for (auto it = list.Begin(); !it.IsEnd();) {
      // PostIncrement answers the position it leaves, so the iterator is already on the next node
      // when this one is removed and its object deleted.
      auto at = it.PostIncrement();
      Tracked* t = at.GetElement();
      if (t == objects[0] || t == objects[2] || t == objects[4]) {
        EXPECT_TRUE(list.RemoveNode(at));
        EXPECT_TRUE(list.RemoveNode(at));  // twice: still one purge
        delete t;                          // the walker may delete at once
      }
    }
    EXPECT_EQ(list.Count(), 5u);  // marked nodes still count until the purge
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_TRUE(list.Remove(objects[1]));
    EXPECT_TRUE(list.Remove(objects[3]));
    EXPECT_EQ(list.Count(), 5u);  // every node marked: not empty
    EXPECT_FALSE(list.IsEmpty());
    // Searches still see marked nodes, so during a walk a hit does not prove that the element is
    // staying.
    EXPECT_TRUE(list.Contains(objects[1]));
  }
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_FALSE(list.IsIterating());
  ExpectConsistent(list);
  EXPECT_EQ(deaths, 3);  // the list deleted none of them
  // The purge frees nodes, not the objects they point to. Objects 0, 2 and 4 were deleted in the
  // loop, so these two are still the test's to delete.
  delete objects[1];
  delete objects[3];
}

TEST(List, RemoveAllFreesMarkedNodesAndKeepsTheFlag) {
  CList<int> list;
  for (int v : {1, 2, 3}) list.AddTail(v);
  // With the flag set by hand, Remove only marks the 2. RemoveAll must free that node with the
  // others, yet leave the flag as it found it.
  list.SetIterating(true);
  list.Remove(2);
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(list.IsIterating());
  ExpectConsistent(list);
}

TEST(List, ForEachMayRemoveTheNodeItIsGiven) {
  CList<int> list;
  for (int v : {1, 2, 3, 4}) list.AddTail(v);
  std::vector<int> seen;
  list.ForEach([&](int v) {
    seen.push_back(v);
    if (v % 2 == 0) list.Remove(v);
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Elements(list), (std::vector<int>{1, 3}));
}

TEST(List, ElementTypesCompareByTheirOwnRule) {
  CList<CObjectId> ids;
  ids.AddTail(CObjectId(3, 5));
  EXPECT_FALSE(ids.Contains(CObjectId(4, 5)));
  EXPECT_TRUE(ids.Contains(CObjectId(3, 5)));

  CList<CDatedPair> dated;
  dated.AddTail({CDate(1, 2, 1066), CObjectId(3, 5)});
  EXPECT_FALSE(dated.Contains({CDate(2, 2, 1066), CObjectId(3, 5)}));
  EXPECT_TRUE(dated.Contains({CDate(1, 2, 1066), CObjectId(3, 5)}));

  CList<CIntPair> pairs;
  pairs.AddTail({1, 2});
  EXPECT_FALSE(pairs.Contains({2, 1}));

  // A derived list that compares its own way changes every search.
  struct Province {
    CObjectId id;
  };
  struct PathList : CList<Province*> {
    // Both pointers are followed, so such a list must not hold or be asked for null.
    bool Equals(Province* const& a, Province* const& b) const override { return a->id.id == b->id.id; }
  };
  // The ids differ in their first number, 4 against 0, and share the 9 that Equals looks at, so
  // the address of one finds the other.
  Province p{CObjectId(4, 9)}, twin{CObjectId(0, 9)};
  PathList path;
  path.AddTail(&p);
  EXPECT_TRUE(path.Contains(&twin));
  EXPECT_TRUE(path.Remove(&twin));
  EXPECT_TRUE(path.IsEmpty());
}

TEST(List, CopiesShareNoNodesAndDeleteAllDeletesObjects) {
  CList<CObjectId> a;
  a.AddTail(CObjectId(3, 1));
  a.AddTail(CObjectId(3, 2));
  CList<CObjectId> b(a);
  b.Remove(CObjectId(3, 1));
  EXPECT_EQ(a.Count(), 2u);
  EXPECT_EQ(b.Count(), 1u);

  int deaths = 0;
  CList<Tracked*> owned;
  owned.AddTail(new Tracked(&deaths));
  // DeleteAll must get past a null element: three entries, but two deaths.
  owned.AddTail(nullptr);
  owned.AddTail(new Tracked(&deaths));
  DeleteAll(owned);
  EXPECT_EQ(deaths, 2);
  EXPECT_TRUE(owned.IsEmpty());

  struct Keyed {
    int32_t key;
    int value;
  } k1{10, 1}, k2{20, 2};
  CList<Keyed*> keyed;
  keyed.AddTail(&k1);
  keyed.AddTail(&k2);
  EXPECT_EQ(keyed.FindByKey(20).GetElement(), &k2);
  EXPECT_TRUE(keyed.FindByKey(30).IsEnd());
}

// A borrowed id list starts empty, nested borrowers never share one, and a returned list is lent again.
TEST(IdScratch, NestedBorrowersGetTheirOwnListsAndListsAreReused) {
  // Kept only to compare addresses later; it is never followed after the list goes back.
  const std::vector<uint32_t>* first = nullptr;
  {
    CIdScratch outer;
    EXPECT_TRUE(outer->empty());
    outer->assign({1, 2, 3});
    first = &*outer;
    {
      CIdScratch inner;
      EXPECT_NE(&*inner, first);
      EXPECT_TRUE(inner->empty());
      inner->push_back(9);
    }
    EXPECT_EQ(*outer, (std::vector<uint32_t>{1, 2, 3})) << "the inner borrower left the outer list alone";
  }
  // Two are borrowed together because the order of lending is not promised: either may be the list
  // used before, and both must come empty although that one held 1, 2, 3.
  CIdScratch again;
  CIdScratch second;
  EXPECT_TRUE(again->empty());
  EXPECT_TRUE(second->empty());
  EXPECT_TRUE(&*again == first || &*second == first) << "a returned list is lent again";
}

}  // namespace list_test
}  // namespace
