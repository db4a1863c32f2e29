/*
 * Checks the order in which a handler chain and a handler group draw their members and offer them
 * events, and what happens to members removed or deleted on the way. Recorders play the handlers
 * and append to one shared log at each call and on deletion, so comparing the log with a literal
 * list shows both the order and the moment of a deletion. A recorder's action lets it change the
 * chain in the middle of a pass.
 */
#include "gfx/handler_chain.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "events/simple_event.h"
#include "gfx/handler_group.h"

namespace {
namespace handler_chain_test {

namespace {

using Log = std::vector<std::string>;

// Writes "name" when offered an event, "name:layer" when drawn and "~name" when deleted.
class Recorder : public CDrawable {
public:
  Recorder(std::string name, Log& log, int answerWith = 0) : answer(answerWith), name_(std::move(name)), log_(log) {}
  ~Recorder() override { log_.push_back("~" + name_); }

  // Logs before running the action, so what the action causes is logged after this handler's own
  // line. The answer is read last, so the action must not delete the recorder it runs on.
  int HandleEvent(CQZEvent&) override {
    log_.push_back(name_);
    RunAction();
    return answer;
  }
  int32_t Draw(int32_t layer) override {
    log_.push_back(name_ + ":" + std::to_string(layer));
    RunAction();
    return 0;
  }

  std::function<void()> action;  // runs at the next call only
  int answer;

private:
  // Empties the member before the call, since a moved-from std::function has an unspecified value
  // and a nested call must find nothing to run.
  void RunAction() {
    if (!action) return;
    auto once = std::move(action);
    action = nullptr;
    once();
  }

  std::string name_;
  Log& log_;
};

class HandlerChain : public testing::Test {
protected:
  // Handlers the chain does not delete are deleted here, after the chain.
  ~HandlerChain() override {
    // The entries go first, so the chain holds no pointer to a recorder about to be deleted. The
    // log is still alive here, and each deletion writes to it.
    chain.RemoveAll();
    for (Recorder* r : owned)
      if (r) delete r;
  }
  Recorder* Make(const std::string& name, int answer = 0) {
    owned.push_back(new Recorder(name, log, answer));
    return owned.back();
  }
  // The chain deleted it.
  void Forget(Recorder* r) {
    for (Recorder*& o : owned)
      if (o == r) o = nullptr;
  }

  Log log;
  std::vector<Recorder*> owned;
  CHandlerChain chain;
  CSimpleEvent event{26, BroadcastObjectId};
};

}  // namespace

TEST_F(HandlerChain, DrawsByAscendingPriorityAndOffersFromTheTop) {
  Recorder *a = Make("a"), *b = Make("b"), *c = Make("c"), *low = Make("low"), *high = Make("high");
  chain.Insert(a, 5, 0);
  chain.Insert(high, 9, 0);
  chain.Insert(b, 5, 0);
  chain.Insert(low, 1, 0);
  chain.Insert(c, 5, 0);
  EXPECT_EQ(chain.DrawAll(), 0);
  // Among equal priorities a newcomer goes below those already there: a, b and c went in at 5 in
  // that order, so a is drawn last of the three and offered input first.
  EXPECT_EQ(log, Log({"low:0", "c:0", "b:0", "a:0", "high:0"}));
  log.clear();
  EXPECT_EQ(chain.OfferInput(event), 0);
  EXPECT_EQ(log, Log({"high", "a", "b", "c", "low"}));
}

TEST_F(HandlerChain, InputGoesOnlyToDataWordZeroAndTheDataWordIsTheLayer) {
  Recorder *map = Make("map"), *overlay = Make("overlay");
  chain.Insert(map, 100, 0);
  chain.Insert(map, 250, 2);
  chain.Insert(overlay, 300, 2);
  chain.Insert(nullptr, 50, 0);
  chain.DrawAll();
  EXPECT_EQ(log, Log({"map:0", "map:2", "overlay:2"}));
  log.clear();
  chain.OfferInput(event);
  EXPECT_EQ(log, Log({"map"}));
}

TEST_F(HandlerChain, OnlyTheAnswerOneEndsTheInputPass) {
  for (int answer : {2, 3}) {
    CHandlerChain other;
    Recorder *top = Make("top", answer), *below = Make("below");
    other.Insert(top, 10, 0);
    other.Insert(below, 5, 0);
    log.clear();
    EXPECT_EQ(other.OfferInput(event), 0) << answer;
    EXPECT_EQ(log, Log({"top", "below"})) << answer;
  }

  Recorder *done = Make("done", 1), *below = Make("below");
  chain.Insert(below, 5, 0);
  chain.Insert(done, 10, 0);
  // Stands above the entry at 10, but its data word 4 keeps input away from it. Answer 1 then
  // deletes the handler with both entries, which leaves Count at 1.
  chain.Insert(done, 20, 4);
  log.clear();
  EXPECT_EQ(chain.OfferInput(event), 3);
  Forget(done);
  EXPECT_EQ(log, Log({"done", "~done"}));
  EXPECT_FALSE(chain.HasEntry(done));
  EXPECT_EQ(chain.Count(), 1u);

  CHandlerChain empty;
  EXPECT_EQ(empty.OfferInput(event), 0);
  EXPECT_EQ(empty.DrawAll(), 0);
}

TEST_F(HandlerChain, AHandlerMayRemoveEntriesDuringAPass) {
  Recorder *a = Make("a"), *b = Make("b"), *c = Make("c"), *d = Make("d");
  chain.Insert(a, 1, 0);
  chain.Insert(b, 2, 0);
  chain.Insert(c, 3, 0);
  chain.Insert(d, 4, 0);
  // Offered from the top: d removes itself, c removes the next one, b.
  d->action = [&] { chain.Remove(d); };
  c->action = [&] { EXPECT_TRUE(chain.RemoveEntry(b, 0)); };
  chain.OfferInput(event);
  EXPECT_EQ(log, Log({"d", "c", "a"}));
  EXPECT_EQ(chain.Count(), 2u);
  log.clear();
  // While drawing, a handler deletes another with all its entries.
  chain.Insert(b, 9, 7);
  // The deletion below names data word 0, yet the entry for layer 7 must go too, or this pass
  // would reach a deleted b.
  chain.Insert(b, 10, 0);
  a->action = [&] {
    EXPECT_TRUE(chain.RemoveAndDelete(b, 0));
    Forget(b);
  };
  chain.DrawAll();
  EXPECT_EQ(log, Log({"a:0", "~b", "c:0"}));
  EXPECT_FALSE(chain.HasEntry(b));
  EXPECT_EQ(chain.Count(), 2u);
  // The input pass already took d out of the chain, so nothing is deleted and the fixture still
  // owns it.
  EXPECT_FALSE(chain.RemoveAndDelete(d, 0));
}

TEST(HandlerGroup, OffersNewestFirstAndRaisesOrDeletesChildren) {
  Log log;
  CHandlerGroup group;
  CSimpleEvent event{13, BroadcastObjectId};
  EXPECT_EQ(group.HandleEvent(event), 0);

  auto* first = new Recorder("first", log);
  auto* middle = new Recorder("middle", log, 2);
  auto* last = new Recorder("last", log);
  group.Add(first);
  group.Add(middle);
  group.Add(last);
  EXPECT_EQ(group.HandleEvent(event), 3);
  // Unlike in the chain, answer 2 ends the pass, so first is not offered the event. It also makes
  // middle the newest child, drawn last from now on.
  EXPECT_EQ(log, Log({"last", "middle"}));
  log.clear();
  group.Draw(1);
  EXPECT_EQ(log, Log({"first:1", "last:1", "middle:1"}));
  log.clear();
  group.DrawNewestFirst(2);
  EXPECT_EQ(log, Log({"middle:2", "last:2", "first:2"}));

  middle->answer = 1;
  log.clear();
  EXPECT_EQ(group.HandleEvent(event), 3);
  EXPECT_EQ(log, Log({"middle", "~middle"}));
  log.clear();
  group.Draw(0);
  EXPECT_EQ(log, Log({"first:0", "last:0"}));

  log.clear();
  group.RemoveAndDelete(first);
  EXPECT_EQ(log, Log({"~first"}));
  EXPECT_EQ(group.Count(), 1u);
}

TEST(NamedObject, DefaultsOfTheBases) {
  CDrawable drawable;
  EXPECT_STREQ(drawable.GetName(), "d");
  drawable.SetName("frame");
  EXPECT_STREQ(drawable.GetName(), "frame");
  CSimpleEvent event{13, BroadcastObjectId};
  EXPECT_EQ(drawable.HandleEvent(event), 0);
  EXPECT_EQ(drawable.Draw(0), 0);
  EXPECT_EQ(drawable.GetWidth(), 0);
}

}  // namespace handler_chain_test
}  // namespace
