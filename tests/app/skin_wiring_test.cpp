#include <gtest/gtest.h>

#include "app/shell_hooks.h"
#include "app/startup.h"
#include "gfx/cached_image.h"
#include "gfx/display_slots.h"
#include "gfx/draw_slots.h"
#include "gfx/palette.h"
#include "gfx/text_button.h"
#include "shell_fixture.h"
#include "support/sample_world.h"

namespace {
namespace skin_wiring_test {

namespace {

class SkinWiring : public ShellTest {
protected:
  SkinWiring() {
    CopySampleWorld(dir);
    FillDisplaySlots();
    FillDrawSlots();
    FillButtonSkinSlots();
  }
};

}  // namespace

// The program loads both skins while it starts, before any frame, and frees them when it shuts down.
TEST_F(SkinWiring, SkinsLiveFromStartUpToShutDown) {
  bool loaded = false;
  ShellHooks().drawFrontEnd = [&] {
    loaded = LargeButtonSkin().IsLoaded() && SmallButtonSkin().IsLoaded() &&
             SmallButtonSkin().Centre(0)->GetPalette() == GetPalette("tb.bmp") &&
             LargeButtonSkin().Centre(3)->GetImage()->GetSurface();
    NullMainWindow().RequestClose();
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(LargeButtonSkin().IsLoaded() || SmallButtonSkin().IsLoaded());
  EXPECT_EQ(CPictureCache::EntryCount(), 0);
}

}  // namespace skin_wiring_test
}  // namespace
