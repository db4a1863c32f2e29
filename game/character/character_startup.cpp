/*
 * Connects the character code to the rest of the program by storing functions in the shared hook
 * tables for the shell, graphics, game, country and map. Nothing is loaded or drawn while the
 * tables are filled; the stored functions run when their owners call them. The smaller Fill
 * functions add their own groups of slots, and the character record world is installed along the
 * way. Callers see general types such as CIdentifiedObject, so the adapters here convert them and
 * deal with absent objects.
 */
#include "character/character_startup.h"

#include <memory>
#include <string>

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/character_death.h"
#include "character/character_record_world.h"
#include "character/coat_of_arms.h"
#include "character/first_names.h"
#include "character/law.h"
#include "character/portrait.h"
#include "character/relation.h"
#include "character/scenario_check.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/save_node.h"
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
  hooks.loadPortraitLayers = LoadPortraitLayers;
  hooks.freePortraitLayers = FreePortraitLayers;
  hooks.loadCoatOfArmsPictures = LoadCoatOfArmsPictures;
  hooks.freeCoatOfArmsPictures = FreeCoatOfArmsPictures;
  GfxHooks().drawPortrait = [](CIdentifiedObject& who, CImageBase* target, int32_t x, int32_t y, int32_t zoom) {
    // The graphics side knows just the general object type, so the cast finds out whether it is a
    // character; anything else draws nothing.
    auto* character = dynamic_cast<CCharacter*>(&who);
    if (!character) return;
    CPortraitWidget portrait(*character);
    portrait.SetZoomShift(zoom);
    portrait.SetTarget(target);
    portrait.SetPosition(x, y);
    portrait.Draw(0);
  };
  CGameHooks& game = GameHooks();
  game.createAnonymousSoldier = [] { CreateAnonymousSoldier(); };
  // Set-up and loading both make the list anew, on every machine.
  game.createCharacterList = [] {
    CreateCharacterList();
    // Done along with the new list so that the last titled death noted under the old one does not
    // carry over.
    ResetLastTitledDeath();
  };
  game.deleteCharacterList = DeleteCharacterList;
  game.character = ReadCharacterBlock;
  game.linkFamiliesAfterLoad = LinkFamiliesAfterLoad;
  game.checkScenario = CheckScenario;
  FillRelationSlots();
  FillLoyaltySlots();
  FillPrestigeSlots();
  // The saved game's relations, characters and titles.
  game.writeRelations = []() -> CSaveNode* {
    // Without a relation list the answer is a null node, which the caller must expect.
    const CRelationList* relations = GetRelationList();
    return relations ? relations->Write() : nullptr;
  };
  // Hands over one block per character in list order and stops as soon as the sink returns false.
  // Without a character list the sink is not called.
  game.characterBlocks = [](const CGameHooks::BlockSink& sink) {
    if (CCharacterList* list = AllCharacters())
      for (const auto* node = list->characters.GetHeadNode(); node; node = node->next)
        if (!sink(node->element->Write())) return;
  };
  // Walks the title ids upwards from 0, passing over ids without a title and titles without
  // holders. A false from the sink ends the walk.
  game.titleBlocks = [](const CGameHooks::BlockSink& sink) {
    for (uint32_t id = 0; id < TitleIds::Count; ++id)
      if (const CTitle* title = CTitle::Get(id); title && title->HasHolders())
        if (!sink(title->Write())) return;
  };
  CountryHooks().createBuiltInRuler = CreateBuiltInRuler;
  // Ownership moves with the unique_ptr, so nothing here keeps or frees the object.
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CMapHooks& map = MapHooks();
  map.anonymousSoldier = [] { return CCharacter::FromObjectId(AnonymousSoldierId); };
  // A null ruler or an id without a title gives false before the claim is looked up.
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
  // A primary title wins over a court post: the post's name is used when he has no primary title.
  // An object that is no character gives an empty text.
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
