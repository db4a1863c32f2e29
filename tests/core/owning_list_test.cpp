#include "core/owning_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/named_object.h"
#include "core/object_id.h"
#include "events/simple_event.h"

namespace {
namespace owning_list_test {

namespace {

using Log = std::vector<std::string>;

// Writes its name to the log when offered an event and "~name" when deleted.
class Receiver : public CNamedObject {
public:
  Receiver(std::string name, Log& log, int answer = 0) : name_(std::move(name)), log_(log), answer_(answer) {}
  ~Receiver() override { log_.push_back("~" + name_); }

  int HandleEvent(CQZEvent&) override {
    log_.push_back(name_);
    if (action) {
      auto once = std::move(action);
      action = nullptr;
      once();
    }
    return answer_;
  }

  std::function<void()> action;  // runs during the next offer only

private:
  std::string name_;
  Log& log_;
  int answer_;
};

// The country factory adds at the head: a (made first), then b, then c gives c, b, a from the head.
struct Countries {
  explicit Countries(int answerA = 0, int answerB = 0, int answerC = 0)
      : a(new Receiver("a", log, answerA)), b(new Receiver("b", log, answerB)), c(new Receiver("c", log, answerC)) {
    list.AddHead(a);
    list.AddHead(b);
    list.AddHead(c);
  }
  Log Order() const {
    Log names;
    for (auto* node = list.GetHeadNode(); node; node = node->next)
      names.push_back(node->element == a ? "a" : node->element == b ? "b" : "c");
    return names;
  }

  Log log;
  Receiver* a;
  Receiver* b;
  Receiver* c;
  COwningList list;
  CSimpleEvent event{8, BroadcastObjectId};
};

}  // namespace

TEST(OwningList, DispatchOnAnEmptyListAnswersZero) {
  COwningList list;
  CSimpleEvent event(8, BroadcastObjectId);
  EXPECT_EQ(list.Dispatch(event), 0);
}

TEST(OwningList, DispatchWalksFromTheTailUntilOneTakesTheEvent) {
  struct Case {
    int answerB;
    Log log;
    int result;
    Log order;
  };
  const Case cases[] = {
      {0, {"a", "b", "c"}, 0, {"c", "b", "a"}},
      {1, {"a", "b", "~b"}, 3, {"c", "a"}},  // done: removed and deleted, c never asked
      {2, {"a", "b"}, 3, {"c", "a", "b"}},   // to the front: the tail is offered first
      {3, {"a", "b"}, 3, {"c", "b", "a"}},
      {7, {"a", "b"}, 3, {"c", "b", "a"}},  // any other answer counts as handled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answerB);
    Countries countries(0, c.answerB);
    EXPECT_EQ(countries.list.Dispatch(countries.event), c.result);
    EXPECT_EQ(countries.log, c.log);
    EXPECT_EQ(countries.Order(), c.order);
  }
}

TEST(OwningList, AnElementBroughtToTheFrontIsOfferedTheNextEventFirst) {
  Countries countries(0, 2);
  countries.list.Dispatch(countries.event);
  countries.log.clear();
  countries.list.Dispatch(countries.event);
  EXPECT_EQ(countries.log, (Log{"b"}));
}

// A country dissolving another while the walk stands before it: the walk must neither land on a freed
// node nor offer the event to the dissolved country, which dies at the end of the walk.
TEST(OwningList, ReceiversRemovedDuringDispatchAreSkippedAndDeletedAtItsEnd) {
  Countries countries;
  countries.a->action = [&] { countries.list.RemoveAndDelete(countries.b); };
  EXPECT_EQ(countries.list.Dispatch(countries.event), 0);
  EXPECT_EQ(countries.log, (Log{"a", "c", "~b"}));
  EXPECT_EQ(countries.Order(), (Log{"c", "a"}));
  EXPECT_EQ(countries.list.Count(), 2u);
  EXPECT_FALSE(countries.list.IsDispatching());
}

TEST(OwningList, ADispatchInsideADispatchLeavesTheDeletionsToTheOuterOne) {
  Countries countries;
  CSimpleEvent inner(9, BroadcastObjectId);
  countries.a->action = [&] {
    countries.list.RemoveAndDelete(countries.b);
    countries.list.RemoveAndDelete(countries.b);  // twice: still deleted once
    countries.list.Dispatch(inner);
  };
  countries.list.Dispatch(countries.event);
  EXPECT_EQ(countries.log, (Log{"a", "a", "c", "c", "~b"}));
  EXPECT_EQ(countries.Order(), (Log{"c", "a"}));
}

// b is brought to the front by an inner Dispatch (its old node stays marked until the purge), then
// dissolved in the same outer walk: the live node must go, not the marked one.
TEST(OwningList, AnElementMovedAndThenDissolvedInOneWalkLeavesTheList) {
  Countries countries(0, 2);
  CSimpleEvent inner(9, BroadcastObjectId);
  countries.a->action = [&] {
    countries.list.Dispatch(inner);  // a passes, b takes it and moves to the tail
    countries.list.RemoveAndDelete(countries.b);
  };
  countries.list.Dispatch(countries.event);
  EXPECT_EQ(countries.Order(), (Log{"c", "a"}));
  EXPECT_EQ(countries.log.back(), "~b");
  countries.log.clear();
  countries.list.Dispatch(countries.event);  // nobody offered a freed receiver
  EXPECT_EQ(countries.log, (Log{"a", "c"}));
}

// A walker that owns the iterating flag keeps it, and its marked nodes, through a Dispatch.
TEST(OwningList, DispatchDuringAWalkLeavesTheFlagAndThePurgeToTheWalker) {
  Countries countries;
  {
    CListWalk walk(countries.list);
    countries.list.Remove(countries.c);  // the walker's removal: marked
    countries.list.Dispatch(countries.event);
    EXPECT_TRUE(countries.list.IsIterating());
    EXPECT_EQ(countries.list.Count(), 3u);
    EXPECT_EQ(countries.log, (Log{"a", "b"}));  // the marked one is not offered
  }
  EXPECT_EQ(countries.Order(), (Log{"b", "a"}));
  delete countries.c;
}

TEST(OwningList, AReceiverThatDeletesItselfAndPassesLetsTheWalkGoOn) {
  Countries countries;
  countries.b->action = [&] { countries.list.RemoveAndDelete(countries.b); };
  EXPECT_EQ(countries.list.Dispatch(countries.event), 0);
  EXPECT_EQ(countries.log, (Log{"a", "b", "c", "~b"}));
}

TEST(OwningList, TheListDeletesItsElementsOnlyWhenItSaysSo) {
  Log log;
  auto* kept = new Receiver("kept", log);
  auto* stranger = new Receiver("stranger", log);
  {
    COwningList list;
    list.AddTail(kept);
    list.AddTail(nullptr);
    list.AddTail(new Receiver("x", log));
    list.RemoveAndDelete(stranger);  // not in the list: deleted all the same
    list.RemoveAndDelete(nullptr);
    EXPECT_EQ(log, (Log{"~stranger"}));
    EXPECT_EQ(list.Count(), 2u);
    list.Remove(kept);  // the operations of the plain list free nodes only
    list.AddHead(kept);
  }
  EXPECT_EQ(log, (Log{"~stranger", "~kept", "~x"}));

  log.clear();
  auto* survivor = new Receiver("survivor", log);
  {
    COwningList list;
    list.AddTail(survivor);
    list.RemoveAll();
  }
  EXPECT_TRUE(log.empty());
  delete survivor;
}

}  // namespace owning_list_test
}  // namespace
