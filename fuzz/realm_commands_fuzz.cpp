// Commands of any content handed to the realm receiver of a small world of two land provinces, two
// countries (the second the first's vassal, and an occupier of the first's province) and REBE, on the
// host and on a client. The receiver reads nothing past a record; on a client it passes nothing on;
// on the host whatever it passes on reaches a country of the world.
//
// The input: records of one selector byte (the command; bit 6 set: on a client), one byte of payload
// size and that many bytes after the header (zero where the input ends).

#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_hooks.h"
#include "character/character.h"
#include "character/character_record_world.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/table_reader.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/posting.h"
#include "events/realm_receiver.h"
#include "events/scheduler.h"
#include "fuzz_events.h"
#include "fuzz_support.h"
#include "map/map_hooks.h"
#include "map/province.h"

namespace {

constexpr uint32_t kLand[] = {10, 11};
constexpr uint32_t kFirst = 1271, kSecond = 1395;

constexpr uint32_t kTypes[] = {
    _CQZEVT_CHANGE_BUDGET_, _CQZEVT_INSTITUTE_LAW_, _CQZEVT_SET_DEVELOPMENT_FOCUS_, _CQZEVT_WIN_SIEGE_,
    _CQZEVT_START_BUILDING_PROVINCE_IMPROVEMENT_, _CQZEVT_CANCEL_BUILDING_PROVINCE_IMPROVEMENT_,
    _CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, _CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_, _CQZEVT_ADD_ADVANCE_,
    _CQZEVT_REMOVE_ADVANCE_, _CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_, _CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_,
    _CQZEVT_SET_PROV_RELIGION_, _CQZEVT_SET_PROV_CULTURE_, _CQZEVT_ADD_PROVINCE_EFFECT_,
    _CQZEVT_REMOVE_PROVINCE_EFFECT_, _CQZEVT_CREATE_DIVISION_, _CQZEVT_CREATE_COUNTRY_};

CCountry* NewCountry(uint32_t id) {
  auto* country = new CCountry;
  country->SetId(CObjectId(ObjectKind::Country, int32_t(id)));
  Countries.Set(id, country);
  return country;
}

bool client = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  CDate today;
  StartEventRun(today);
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return !client; };
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CreateTitleTable();
  CreateCharacterList();

  ReadFuzzLand(run, {kLand[0], kLand[1]});
  FillRealmReceiverSlots();
  GameHooks().createRealmReceiver();
  {
    CCountry* first = NewCountry(kFirst);
    CCountry* second = NewCountry(kSecond);
    CCountry* rebels = NewCountry(RebelCountryId);
    FuzzKingAndVassalDuke(first, kFirst, second, kSecond, kLand);
    FuzzRuler(3, rebels);
    // The first's province is held by the second: owner and controller differ.
    GetProvince(int32_t(kLand[0]))->LinkController(second);
    GetProvince(int32_t(kLand[1]))->LinkController(second);
    {
      CEventRouter router;
      while (!input.Empty()) {
        const uint8_t selector = input.Byte();
        const std::string_view tail = input.Take(input.Byte());
        const size_t kind = selector % 32;
        client = selector & 64;
        if (kind >= std::size(kTypes)) {
          today.AddDays(1);
          continue;
        }
        SendEvent(std::make_unique<FuzzEvent>(kTypes[kind], RealmReceiverId, tail));
        const uint32_t out = GetScheduler().NetworkOutCount();
        GetScheduler().Drain();
        // A client only sends the command on; nothing else leaves it.
        if (client) FUZZ_CHECK(GetScheduler().NetworkOutCount() <= out + 1);
        FUZZ_CHECK(GetScheduler().IsIdle());
        GetScheduler().Clear();
      }
      GetScheduler().Clear();
    }
    for (uint32_t id : kLand) GetProvince(int32_t(id))->SetControllerRecord(nullptr);
    for (uint32_t id = 1; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) {
        delete country;
        Countries.Set(id, nullptr);
      }
  }
  GameHooks().deleteRealmReceiver();
  GameHooks() = CGameHooks();
  GetScheduler().Clear();
  FreeTitleTable();
  DeleteCharacterList();
  InstallCharacterWorld(nullptr);
  MapHooks() = CMapHooks();
  FreeProvinceArray();
  DestroyIdRegistries();
  EventHooks() = CEventHooks();
  client = false;
  return 0;
}
