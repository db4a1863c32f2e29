// db\credits.txt of any content: the credits screen reads it, keeps lines of at most 254 characters,
// scrolls through them and draws on the null display.

#include <string_view>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "fuzz_support.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "net/credits_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/credits.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CCreditsScreen screen;
  for (auto node = screen.Store().GetHeadNode(); node; node = node->next)
    if (auto* line = dynamic_cast<CTextLine*>(node->element))
      FUZZ_CHECK(std::string_view(line->GetFullText()).size() <= CCreditsScreen::MaxLine);
  screen.inputLock = 0;
  CInputEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  for (int i = 0; i < 60; ++i) screen.Update(tick);
  screen.Draw(0);
  return 0;
}
