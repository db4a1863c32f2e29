// An event file of any content read by the event manager, then a day of the event server (polling and
// not) over one living character, and choices of actions from this machine and from peers, each
// rebuilt with the input's bytes as the payload of a received choice too. Whatever was posted runs.

#include <cstring>
#include <string_view>
#include <vector>

#include "character/character.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "fuzz_support.h"
#include "scriptevents/character_value_effects.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/keyword_conditions.h"
#include "scriptevents/keyword_effects.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/random_effects.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  static const bool registered = (RegisterKeywordConditions(), RegisterCharacterValueEffects(), RegisterRandomEffects(),
                                  RegisterCourtEffects(), RegisterProvinceEffects(), RegisterRealmEffects(), true);
  static_cast<void>(registered);
  run.Write("events.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CEventManager* manager = CreateEventManager();
  manager->ReadEventFile("events.txt");

  CCharacter character;
  character.Register(CObjectId(ObjectKind::Character, 1));
  const std::vector<CCharacter*> living = {&character};
  EventHooks().livingCharacters = [&living]() -> const std::vector<CCharacter*>& { return living; };
  EventHooks().playerCountry = [](uint32_t player) { return int32_t(player); };

  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  SetEventPolling(true);
  FUZZ_CHECK(manager->HandleEvent(day) == 0);
  SetEventPolling(false);
  FUZZ_CHECK(manager->HandleEvent(day) == 0);

  const CEvaluationContext context(&character);
  for (uint32_t list = 0; list < CEventManager::ListCount; ++list)
    for (const auto& event : manager->GetList(CEventManager::ListIndex(list))) {
      manager->NoteFired(*event, context, 2);
      for (uint32_t sender : {CQZEvent::NoSender, 2u, 3u}) {
        CSelectEffectEvent choice(event->GetId(), uint32_t(size % 6), context);
        choice.senderPlayer = sender;
        FUZZ_CHECK(manager->HandleEvent(choice) == 3);
      }
    }
  // The input's last bytes as a peer's choice, as the network would hand it over.
  CSelectEffectEvent received(NullObjectId, 0, context);
  const size_t body = sizeof(CSelectEffectPayload) - sizeof(CEventHeader);
  const size_t n = size < body ? size : body;
  std::memcpy(received.GetPayload() + sizeof(CEventHeader), data + size - n, n);
  received.senderPlayer = 2;
  FUZZ_CHECK(manager->HandleEvent(received) == 3);

  GetScheduler().Drain();
  GetScheduler().Clear();
  DestroyEventManager();
  EventHooks().livingCharacters = nullptr;
  EventHooks().playerCountry = nullptr;
  return 0;
}
