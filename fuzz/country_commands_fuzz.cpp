// The realm's accepted commands of any content handed to the countries of a small world of two land
// provinces: province, law, levy, title, gift, assassination, core, creation and annexation commands;
// and the crusade's and the papacy's events with the papacy's choices after each. Nothing reads past a
// record, no province outside the map is touched, badboy never falls below 0, the crusade's target is a
// province and the papacy is held by a character or nobody.
//
// The input: records of one selector byte (command, and which country takes it), one byte of payload
// size and that many bytes after the header (zero where the input ends). Selector 31 is an event of the
// crusade (by the payload's first byte), 63 the papacy's controller event.

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "character/character.h"
#include "character/character_record_world.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/table_reader.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/crusade.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "fuzz_events.h"
#include "fuzz_support.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/unit_list.h"

namespace {

constexpr uint32_t kLand[] = {10, 11};
constexpr uint32_t kFirst = 1271, kSecond = 1395, kPapa = CPapacy::PapalCountryId;
constexpr uint32_t kCrusade[] = {_CQZEVT_START_CRUSADES_, _CQZEVT_CRUSADES_LOST_, _CQZEVT_CRUSADES_WON_};

constexpr uint32_t kTypes[] = {
    _CQZEVT_START_BUILDING_PROVINCE_IMPROVEMENT_, _CQZEVT_CANCEL_BUILDING_PROVINCE_IMPROVEMENT_,
    _CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, _CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_, _CQZEVT_ADD_ADVANCE_,
    _CQZEVT_REMOVE_ADVANCE_, _CQZEVT_SET_PROV_RELIGION_, _CQZEVT_SET_PROV_CULTURE_, _CQZEVT_ADD_PROVINCE_EFFECT_,
    _CQZEVT_REMOVE_PROVINCE_EFFECT_, _CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_,
    _CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, _CQZEVT_INSTITUTE_LAW_, _CQZEVT_SET_DEVELOPMENT_FOCUS_,
    _CQZEVT_MOBILIZE_HOST_, _CQZEVT_MOBILIZE_PROVINCE_, _CQZEVT_EVENT_CHANCE_, _CQZEVT_SENDGIFT_,
    _CQZEVT_EXEC_SET_ANNEXATION_, _CQZEVT_ADD_CORE_, _CQZEVT_REMOVE_CORE_, _CQZEVT_GRANTTITLE_, _CQZEVT_GRABTITLE_,
    _CQZEVT_USURPTITLE_, _CQZEVT_CLAIMTITLE_, _CQZEVT_CREATEBISHOPRY_, _CQZEVT_ASSASSINATE_,
    _CQZEVT_ENABLE_GODMODE_, _CQZEVT_DISABLE_GODMODE_, _CQZEVT_CREATE_COUNTRY_};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  CDate today;
  StartEventRun(today);
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CreateTitleTable();
  CreateCharacterList();

  ReadFuzzLand(run, {kLand[0], kLand[1]});
  FillUnitListSlots();
  CreatePapacyAndCrusade();
  {
    auto* first = new CCountry;
    auto* second = new CCountry;
    first->SetId(CObjectId(ObjectKind::Country, int32_t(kFirst)));
    second->SetId(CObjectId(ObjectKind::Country, int32_t(kSecond)));
    Countries.Set(kFirst, first);
    Countries.Set(kSecond, second);
    auto* papa = new CCountry;
    papa->SetId(CObjectId(ObjectKind::Country, int32_t(kPapa)));
    papa->SetFormOfGovernment(2);
    Countries.Set(kPapa, papa);
    FuzzRuler(3, papa);
    FuzzKingAndVassalDuke(first, kFirst, second, kSecond, kLand);
    GetProvince(int32_t(kLand[0]))->LinkController(first);
    GetProvince(int32_t(kLand[1]))->LinkController(second);
    {
      CEventRouter router;
      while (!input.Empty()) {
        const uint8_t selector = input.Byte();
        const std::string_view tail = input.Take(input.Byte());
        const size_t kind = selector % 32;
        if (kind == 31) {
          const bool papal = selector & 32;
          const uint32_t type = papal ? uint32_t(_CQZEVT_SETPAPALCONTROLLER_)
                                      : kCrusade[tail.empty() ? 0 : uint8_t(tail[0]) % std::size(kCrusade)];
          RunEvent(std::make_unique<FuzzEvent>(type, papal ? PapacyId : CrusadeId, tail));
          GetScheduler().Drain();
          CPapacy& papacy = *GetPapacy();
          papacy.GetPapalCandidates();
          papacy.GetPapalSuccessor();
          papacy.ChooseNewPope();
          GetScheduler().Drain();
          GetCrusade()->GetCrusadeValue();
          FUZZ_CHECK(GetCrusade()->GetTarget() <= 1003);
          FUZZ_CHECK(papacy.GetControllerId().IsNull() || papacy.GetController() != nullptr);
          continue;
        }
        if (kind >= std::size(kTypes)) {
          today.AddDays(1);
          continue;
        }
        CCountry* to = Countries[selector & 32 ? kSecond : kFirst];
        if (!to) continue;  // annexed
        RunEvent(std::make_unique<FuzzEvent>(kTypes[kind], to->GetId(), tail));
        GetScheduler().Drain();
        for (uint32_t id = 1; id < CountryTagCount; ++id)
          if (const CCountry* country = Countries[id]) FUZZ_CHECK(country->badboy >= 0.0f);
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
  GetScheduler().Clear();
  DeletePapacyAndCrusade();
  FreeTitleTable();
  DeleteCharacterList();
  InstallCharacterWorld(nullptr);
  MapHooks() = CMapHooks();
  FreeProvinceArray();
  DestroyIdRegistries();
  EventHooks() = CEventHooks();
  return 0;
}
