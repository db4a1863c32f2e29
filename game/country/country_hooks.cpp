/*
 * Keeps one hook table, built on the first call and shared afterwards.
 */
#include "country/country_hooks.h"

CCountryHooks& CountryHooks() {
  static CCountryHooks hooks;
  return hooks;
}
