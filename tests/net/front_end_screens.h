#pragma once

// What the tests of the front end's screens share: a 1024 x 768 display on the null platform in a copy
// of the sample world, with its texts, fonts and settings, and input events made by hand.

#include <gtest/gtest.h>

#include <memory>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/static_fonts.h"
#include "core/keyword_table.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "gfx/cached_image.h"
#include "gfx/font.h"
#include "gfx/gfx_support.h"
#include "support/sample_world.h"

class FrontEndScreenTest : public DisplayTest {
protected:
  explicit FrontEndScreenTest(int width = 1024) {
    CopySampleWorld(dir);
    static const bool keywords = (BuildKeywordDictionary(), true);
    static_cast<void>(keywords);
    EXPECT_TRUE(StartDisplay(0x07E0, width, 768));
    TextDatabase().Load(0);
    FillFontSlots();
    LoadStaticFonts();
    SettingsSlot() = std::make_unique<CSettings>();
  }
  ~FrontEndScreenTest() override {
    CallHook(ShellHooks().deleteFontRegistry);
    CPictureCache::DeleteAll();
    StopDisplay();
    SettingsSlot().reset();
    GetScheduler().Clear();
    ShellHooks() = CShellHooks();
    EventHooks() = CEventHooks();
    TextDatabase().Load(0);
  }

  // A mouse event at the point, or a key event with a game key code.
  static std::unique_ptr<CInputEvent> Mouse(uint32_t type, int32_t x, int32_t y) {
    auto event = std::make_unique<CInputEvent>(type, BroadcastObjectId);
    event->GetData().x = x;
    event->GetData().y = y;
    return event;
  }
  static std::unique_ptr<CInputEvent> Key(uint32_t key) {
    auto event = std::make_unique<CInputEvent>(_CQZEVT_KEYUP_, BroadcastObjectId);
    event->GetData().key = key;
    return event;
  }
  // A click: the press and the release at one point; the release's answer.
  template <class Target>
  static int Click(Target& target, int32_t x, int32_t y) {
    target.Update(*Mouse(_CQZEVT_MOUSELBDOWN_, x, y));
    return target.Update(*Mouse(_CQZEVT_MOUSELBUP_, x, y));
  }
};
