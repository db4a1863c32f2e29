// An event file of any content read by the event manager; every event read opens its window for a
// living character, which is laid out, drawn, asked the tooltip of each button, offered a pointer move
// and answered by one of its buttons. The frame stays a multiple of 16 pixels round the content, there
// are one to four buttons, a picture name never leaves the events folder and the game's random stream
// never moves.

#include <cstring>
#include <string_view>

#include "character/character.h"
#include "core/date.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/scheduler.h"
#include "events/input_event.h"
#include "fuzz_support.h"
#include "platform/random.h"
#include "scriptevents/character_value_effects.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/random_effects.h"
#include "scriptevents/scripted_event.h"
#include "ui/event_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  static const bool registered = (RegisterCharacterValueEffects(), RegisterRandomEffects(), true);
  static_cast<void>(registered);
  CDate today;
  StartEventRun(today);
  StartDisplayOnce();
  run.Write("events.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CEventManager* manager = CreateEventManager();
  manager->ReadEventFile("events.txt");

  CCharacter character;
  character.Register(CObjectId(ObjectKind::Character, 1));
  const CEvaluationContext context(&character);
  GameRandom().Seed(uint32_t(size));
  const uint32_t stream = GameRandom().State();

  for (uint32_t list = 0; list < CEventManager::ListCount; ++list)
    for (const auto& event : manager->GetList(CEventManager::ListIndex(list))) {
      CEventWindow* window = OpenEventWindow(event.get(), &context);
      window->Layout();
      FUZZ_CHECK(window->GetHeight() % 16 == 0 && window->GetHeight() >= window->GetContentBottom() + 16);
      const int32_t buttons = window->GetLaidOutButtonCount();
      FUZZ_CHECK(buttons >= 1 && buttons <= CEventWindow::MaxButtons);
      if (const char* picture = window->GetPictureName()) {
        FUZZ_CHECK(std::strpbrk(picture, "\\/.:") == nullptr);
      }
      window->Draw(0);
      for (int32_t i = 0; i < buttons; ++i) window->ButtonRolloverText(uint32_t(i));
      CInputEvent move(_CQZEVT_MOUSEMOVE_, BroadcastObjectId);
      move.GetData().x = int32_t(size % 400);
      move.GetData().y = int32_t(size % 300);
      FUZZ_CHECK(window->HandleEvent(move) >= 0);
      FUZZ_CHECK(GameRandom().State() == stream);
      FUZZ_CHECK(window->OnButton(uint32_t(size % size_t(buttons))) == 1);
      delete window;
    }
  FUZZ_CHECK(OpenEventWindowCount() == 0);

  GetScheduler().Clear();
  DestroyEventManager();
  return 0;
}
