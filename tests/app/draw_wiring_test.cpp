/*
 * Runs WinMain with the display and draw slots filled and watches how frames walk g_handlerChain.
 * The Drawer objects write their calls into one shared log, so the order of its entries is the
 * order in which the chain reached them. Drawing is expected from the lowest priority upward and
 * events from the highest downward. After shut-down the chain, the placeholder and the picture
 * cache must all be gone or empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "app/startup.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/qz_event.h"
#include "gfx/cached_image.h"
#include "gfx/display_slots.h"
#include "gfx/draw_slots.h"
#include "gfx/drawable.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "platform/timer.h"
#include "shell_fixture.h"
#include "support/sample_world.h"

namespace {
namespace draw_wiring_test {

namespace {

// Writes "name:layer" when drawn and "name<type" when offered an event.
class Drawer : public CDrawable {
public:
  // The log is held by reference and must outlive the drawer.
  Drawer(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  int32_t Draw(int32_t layer) override {
    log_.push_back(name_ + ":" + std::to_string(layer));
    return 0;
  }
  // Answering 0 lets the event travel on: root and map both note the same tick.
  int HandleEvent(CQZEvent& event) override {
    log_.push_back(name_ + "<" + std::to_string(event.GetType()));
    return 0;
  }

private:
  std::string name_;
  std::vector<std::string>& log_;
};

class DrawWiring : public ShellTest {
protected:
  DrawWiring() {
    CopySampleWorld(dir);
    // Recorded first, so that the display and draw functions win wherever both set the same hook.
    RecordActions();
    FillDisplaySlots();
    FillDrawSlots();
  }
};

}  // namespace

TEST_F(DrawWiring, FramesDrawTheChainByPriorityAndShutDownEmptiesIt) {
  std::vector<std::string> drawn;
  Drawer map("map", drawn), root("root", drawn), overlay("overlay", drawn);
  int frames = 0;
  bool placeholderCached = false;
  ShellHooks().drawFrontEnd = [&] {
    // The chain is made during start-up, so the first frame is the earliest moment to insert, and
    // it is still ahead of that frame's draw pass.
    if (++frames == 1) {
      ASSERT_NE(g_handlerChain, nullptr);
      placeholderCached =
          GetPlaceholderElement() &&
          CPictureCache::Find(CGraphicElement::PlaceholderFile) == GetPlaceholderElement()->GetImage() &&
          GetPlaceholderElement()->GetImage()->GetSurface();
      // Inserted out of order on purpose: 1000, 100 and 2500 must be drawn as map, root, overlay.
      // The third argument comes back as the layer, and overlay with its 2 is offered no tick.
      g_handlerChain->Insert(&root, 1000, 0);
      g_handlerChain->Insert(&map, 100, 0);
      g_handlerChain->Insert(&overlay, 2500, 2);
      // Time passes before the next frame, which the clock turns into an animation tick.
      if (auto* timer = dynamic_cast<NullTimer*>(GetGameClock()->GetTimer())) timer->Advance(2);
      return;
    }
    NullMainWindow().RequestClose();
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_TRUE(placeholderCached);
  // The first frame's draw pass by ascending priority; the next frame's animation tick from the top,
  // to the input entries only.
  ASSERT_GE(drawn.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + 5),
            (std::vector<std::string>{"map:0", "root:0", "overlay:2", "root<26", "map<26"}));
  EXPECT_EQ(g_handlerChain, nullptr);
  EXPECT_FALSE(EventHooks().offerInput);
  EXPECT_EQ(GetPlaceholderElement(), nullptr);
  EXPECT_EQ(CPictureCache::EntryCount(), 0);
}

}  // namespace draw_wiring_test
}  // namespace
