#include "character/character_startup.h"

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/title.h"
#include "character/trait.h"

void FillCharacterSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadTraits = LoadTraits;
  hooks.freeTraits = FreeTraits;
  CGameHooks& game = GameHooks();
  game.createAnonymousSoldier = [] { CreateAnonymousSoldier(); };
  game.createCharacterList = CreateCharacterList;
  game.deleteCharacterList = DeleteCharacterList;
  FillTitleSlots();
}
