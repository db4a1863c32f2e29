#include "country/country_startup.h"

#include <algorithm>
#include <iterator>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "country/country.h"
#include "country/country_pictures.h"
#include "country/country_tag.h"
#include "gfx/gfx_hooks.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "character/title.h"

namespace {

constexpr uint32_t FirstDuchyTitle = 1000;  // titles below are counties

std::optional<CNationFacts> NationFactsOf(uint32_t id) {
  const CCountry* country = id < CountryTagCount ? Countries[id] : nullptr;
  if (!country) return std::nullopt;
  CNationFacts facts;
  facts.government = country->GetFormOfGovernment();
  if (const CCharacter* ruler = country->GetRuler()) {
    facts.hasRuler = true;
    facts.religion = ruler->GetReligion();
    facts.female = ruler->IsFemale();
    facts.dna = ruler->GetDna();
    // Held titles stand highest tier first. As a scenario's header the realm names its main title and the
    // duchies and kingdoms besides, not the counties of a greater lord.
    for (auto* node = ruler->GetTitles().GetHeadNode(); node; node = node->next)
      if (node->element && !node->deleted && (facts.titleIds.empty() || node->element->GetId() >= FirstDuchyTitle))
        facts.titleIds.push_back(node->element->GetId());
  }
  return facts;
}

}  // namespace

void FillCountrySlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadCountryTags = LoadCountryTags;
  hooks.setCountyCultures = SetCountyCultures;
  hooks.countryShortName = GetCountryShortName;
  // The capital a text window's arms lead to.
  GfxHooks().countryCapital = [](uint32_t id) {
    const CCountry* country = id < CountryTagCount ? Countries[id] : nullptr;
    return country ? int32_t(country->GetEffectiveCapital()) : -1;
  };

  CGameHooks& game = GameHooks();
  game.clearCountryArray = ClearCountryArray;
  game.country = [](CParser& parser, uint32_t id) {
    if (!Countries[id]) CreateCountry(id);
    CCountry* country = Countries[id];
    if (!country) return parser.SkipBlock() == 0 ? 0 : -1;
    parser.currentCountry = country;
    return country->Read(parser);
  };
  game.countryBlocks = [](const CGameHooks::BlockSink& sink) {
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (const CCountry* country = Countries[id]; country && !sink(country->Write())) return;
  };
  // What a saved game's header tells the front end of the world as it is now: the realms offered with
  // their rulers, the capitals and the owners of the map preview.
  game.nationFacts = NationFactsOf;
  game.countryCapital = [](uint32_t id) {
    const CCountry* country = id < CountryTagCount ? Countries[id] : nullptr;
    return country ? country->GetEffectiveCapital() : 0u;
  };
  // The header's capitals in effect give back the acting capitals, which the country blocks do not keep.
  game.restoreActingCapitals = [] {
    const ScenarioInfo* info = GetScenarioInfo();
    if (!info) return;
    for (uint32_t id = 0; id < CountryTagCount && id < ScenarioInfo::CountryCount; ++id)
      if (CCountry* country = Countries[id]) country->RestoreActingCapital(info->capitals[id]);
  };
  game.provinceOwner = [](uint32_t id) {
    const CProvince* province = id <= uint32_t(MaxProvinceId) ? GetProvince(int32_t(id)) : nullptr;
    const CCountry* owner = province ? province->GetOwner() : nullptr;
    return owner ? owner->GetCountryId() : 0u;
  };
  game.rebuildCountryCourts = [] {
    CCountry::RebuildAllCharacterLists();
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) country->RebuildCourt();
  };

  CMapHooks& map = MapHooks();
  map.provinceOwner = [](const CProvince* p) { return p ? p->GetOwner() : nullptr; };
  map.isHostileTo = [](CCountry* of, CCountry* to) { return of && to && of->IsHostileTo(to->GetCountryId()); };
  map.territoryBlockSize = [](const CTerritoryBlock* block) { return block ? block->GetMemberCount() : 0; };
  game.createFixedCountries = CreateFixedCountries;
  game.settleProvinces = SettleProvinces;
  game.buildTerritoryBlocks = [] {
    BuildTerritoryBlocks();
    // The map pictures are drawn in detail only where somebody plays on this machine.
    if (std::find(std::begin(PlayerType), std::end(PlayerType), Player::LocalHuman) == std::end(PlayerType)) return;
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* p = GetProvince(id)) p->SetDetails(true);
  };
  game.destroyTerritoryBlocks = DestroyTerritoryBlocks;

  map.isHumanPlayed = [](CCountry* country) {
    const uint32_t id = country ? country->GetCountryId() : 0;
    return id < CountryTagCount && (PlayerType[id] == Player::LocalHuman || PlayerType[id] == Player::RemoteHuman);
  };
  MapHooks().topLiege = [](CCountry* country) { return country ? country->GetTopLiege() : nullptr; };
  FillCountryPictureSlots();
}
