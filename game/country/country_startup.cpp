#include "country/country_startup.h"

#include "app/shell_hooks.h"
#include "country/country_tag.h"

void FillCountrySlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadCountryTags = LoadCountryTags;
  hooks.setCountyCultures = SetCountyCultures;
  hooks.countryShortName = GetCountryShortName;
}
