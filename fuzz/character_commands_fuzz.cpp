// Character commands of any content (court post, stability, score and attribute values, independence,
// faith, traits, claims, leaving court, peace) handed to the characters of a small world of two realms
// at war, each with a ruler and two courtiers: nothing reads past a record, and every id the commands
// set stays in range.
//
// The input: records of one selector byte (bits 0-4 the type, from the table; bits 5-7 the character),
// one byte of payload size past the header and that many bytes (fewer where the input ends).

#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "character/character.h"
#include "character/character_record_world.h"
#include "character/claim.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "events/scheduler.h"
#include "fuzz_events.h"
#include "fuzz_support.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

constexpr uint32_t kTypes[] = {66,  92,  377, 426, 428, 429, 430, 431, 432, 433, 434,
                               435, 436, 437, 439, 442, 443, 488, 489, 503, 504};
constexpr uint32_t kRealms[] = {1278, 1080};

void CheckCharacter(const CCharacter& c) {
  FUZZ_CHECK(c.GetReligion() <= 4);
  FUZZ_CHECK(c.GetCourtPosition() <= 6);
  FUZZ_CHECK(c.GetLoyalty() >= 0.0f && c.GetLoyalty() <= 1.0f);
  FUZZ_CHECK(c.GetCountryIndex() < CountryTagCount);
  for (auto it = c.GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CClaim* claim = CClaim::FromObjectId(it.GetElement());
    FUZZ_CHECK(claim && claim->GetTitleId() >= 1 && claim->GetTitleId() <= 1422);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  CDate today(0, 0, 1066);
  StartEventRun(today);
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CreateTitleTable();
  CreateCharacterList();
  CreateRelationList();
  FillWarSlots();
  {
    std::vector<CCountry*> countries;
    std::vector<CCharacter*> people;
    for (uint32_t realm : {kRealms[0], kRealms[1], NoneCountryId}) {
      auto* country = new CCountry;
      country->SetId(CObjectId(ObjectKind::Country, realm));
      Countries.Set(realm, country);
      countries.push_back(country);
    }
    for (size_t i = 0; i < 6; ++i) {
      auto* c = new CCharacter;
      c->Register(CObjectId(ObjectKind::Character, int64_t(i) + 1));
      c->birthDate = CDate(0, 0, 1030);
      AllCharacters()->Add(c);
      c->SetCountry(countries[i / 3]);
      people.push_back(c);
    }
    for (size_t r = 0; r < 2; ++r) {
      countries[r]->SetRulerRecord(people[3 * r]);
      CTitle::Get(kRealms[r])->SetHolder(people[3 * r]);
    }
    people[1]->SetCourtPosition(4);
    auto war = std::make_unique<CWar>(people[0]->GetId(), people[3]->GetId());
    war->Register(CObjectId(ObjectKind::RunTimeBase, 1));
    GetWarList().Add(std::move(war));
    countries[0]->atWarWith[kRealms[1]] = countries[1]->atWarWith[kRealms[0]] = 1;

    for (int records = 0; !input.Empty() && records < 64; ++records) {
      const uint8_t selector = input.Byte();
      const uint32_t type = kTypes[(selector & 31) % std::size(kTypes)];
      CCharacter* c = people[(selector >> 5) % people.size()];
      const std::string_view tail = input.Take(input.Byte());
      FuzzEvent event(type, c->GetId(), tail);
      c->HandleEvent(event);
      GetScheduler().Drain();
      for (const CCharacter* p : people) CheckCharacter(*p);
    }
    GetScheduler().Clear();
    GetWarList().DestroyAll();
    FreeRelationList();
    FreeTitleTable();
    DeleteCharacterList();
    for (CCountry* country : countries) {
      Countries.Set(country->GetCountryId(), nullptr);
      delete country;
    }
  }
  InstallCharacterWorld(nullptr);
  CountryHooks() = CCountryHooks();
  DestroyIdRegistries();
  return 0;
}
