#include "character/character_startup.h"

#include <memory>
#include <string>

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/character_death.h"
#include "character/character_record_world.h"
#include "character/first_names.h"
#include "character/law.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait.h"
#include "country/country_hooks.h"
#include "gfx/gfx_hooks.h"
#include "map/map_hooks.h"

void FillCharacterSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadFirstNames = LoadFirstNames;
  hooks.loadLaws = LoadLaws;
  hooks.freeLaws = FreeLaws;
  hooks.loadTraits = LoadTraits;
  hooks.freeTraits = FreeTraits;
  CGameHooks& game = GameHooks();
  game.createAnonymousSoldier = [] { CreateAnonymousSoldier(); };
  // Set-up and loading both make the list anew, on every machine.
  game.createCharacterList = [] {
    CreateCharacterList();
    ResetLastTitledDeath();
  };
  game.deleteCharacterList = DeleteCharacterList;
  game.character = ReadCharacterBlock;
  game.linkFamiliesAfterLoad = LinkFamiliesAfterLoad;
  FillRelationSlots();
  CountryHooks().createBuiltInRuler = CreateBuiltInRuler;
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CMapHooks& map = MapHooks();
  map.anonymousSoldier = [] { return CCharacter::FromObjectId(AnonymousSoldierId); };
  map.hasClaim = [](CCharacter* ruler, uint32_t titleId) {
    const CTitle* title = CTitle::Get(titleId);
    return ruler && title && ruler->HasClaimOn(*title);
  };
  FillTitleSlots();
  FillCharacterTextSlots();
}

void FillCharacterTextSlots() {
  CGfxHooks& gfx = GfxHooks();
  gfx.characterFullName = [](CIdentifiedObject& who) {
    const auto* c = dynamic_cast<const CCharacter*>(&who);
    return c ? c->FormatFullName() : std::string();
  };
  gfx.characterTitleOrCourtText = [](CIdentifiedObject& who) {
    const auto* c = dynamic_cast<const CCharacter*>(&who);
    if (!c) return std::string();
    const CTitle* primary = c->GetPrimaryTitle();
    return primary ? primary->FormatHolderTitle(c) : std::string(CourtPositionName(c->GetCourtPosition()));
  };
  gfx.characterInfoText = [](CIdentifiedObject& who) {
    auto* c = dynamic_cast<CCharacter*>(&who);
    return c ? c->FormatInfoText() : std::string();
  };
}
