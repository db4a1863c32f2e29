#include "country/country_startup.h"

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "map/map_hooks.h"

void FillCountrySlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadCountryTags = LoadCountryTags;
  hooks.setCountyCultures = SetCountyCultures;
  hooks.countryShortName = GetCountryShortName;

  CGameHooks& game = GameHooks();
  game.clearCountryArray = ClearCountryArray;
  game.rebuildCountryCourts = [] {
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) {
        country->RebuildCharacterList();
        country->RebuildCourt();
      }
  };

  MapHooks().isHumanPlayed = [](CCountry* country) {
    const uint32_t id = country ? country->GetCountryId() : 0;
    return id < CountryTagCount && (PlayerType[id] == Player::LocalHuman || PlayerType[id] == Player::RemoteHuman);
  };
  MapHooks().topLiege = [](CCountry* country) { return country ? country->GetTopLiege() : nullptr; };
}
