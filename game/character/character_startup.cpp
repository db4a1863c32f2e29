#include "character/character_startup.h"

#include "app/shell_hooks.h"
#include "character/title.h"
#include "character/trait.h"

void FillCharacterSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadTraits = LoadTraits;
  hooks.freeTraits = FreeTraits;
  FillTitleSlots();
}
