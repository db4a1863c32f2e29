/*
 * Builds the table cells that show pictures: a realm's coat of arms beside its coloured name, and
 * boxes of trait, effect or claim icons. A country cell settles its text in the constructor but
 * makes its arms only when the widget is first asked for. An icon cell gathers its icons before
 * construction and hands them to a list box at once.
 */
#include "report/eyr_picture_cells.h"

#include <cstdio>

#include "character/character.h"
#include "character/coat_of_arms.h"
#include "character/title.h"
#include "character/trait.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "gfx/list_box.h"
#include "map/province_sets.h"
#include "report/report_hooks.h"
#include "ui/main_interface.h"
#include "ui/title_items.h"

namespace {

// The order of the tests matters: a hostile realm under the player's own top liege gets the colour
// of the shared liege, not the hostile one. Without a realm or a local player the default colour
// is used.
const char* ColourOf(CCountry* realm) {
  CMainInterface* local = GetMainInterface();
  if (!realm || !local) return CEyrCell::Colour;
  if (realm == local) return "%067";
  CCountry* realmTop = realm->GetTopLiege();
  if (realmTop && realmTop == local->GetTopLiege()) return "%060";
  if (realm->IsHostileTo(local->GetCountryId())) return "%006";
  return CEyrCell::Colour;
}

}  // namespace

// The id is tried as a country first and as a title second. A title without a holder is treated
// like an unknown id and shows the tag's name.
CEyrCountryCell::CEyrCountryCell(uint32_t countryId) : countryId_(countryId) {
  CCountry* country = Countries[countryId];
  CTitle* title = country ? nullptr : CTitle::Get(countryId);
  CCharacter* holder = country ? country->GetRuler() : (title ? title->GetCurrentHolder() : nullptr);
  CCountry* realm = country ? country : (holder ? holder->GetCountry() : nullptr);
  const uint32_t culture = holder ? holder->GetCulture() : 0;
  const uint32_t religion = holder ? holder->GetReligion() : 0;
  // Kept for GetWidget, which needs them later to make the arms; both are 0 without a holder.
  culture_ = culture;
  religion_ = religion;
  std::string name;
  const char* colour = CEyrCell::Colour;
  if (country) {
    name = country->GetName();
    colour = ColourOf(country);
  } else if (title && holder) {
    // A holder without a country gives government 0 and, through the null realm, the default
    // colour.
    name = title->GetTierText(realm ? realm->GetFormOfGovernment() : 0, religion, culture);
    colour = ColourOf(realm);
  } else {
    const char* tagName = GetCountryName(countryId);
    name = tagName ? tagName : "";
  }
  char whole[TextSize];
  // The space and the colour escape count towards TextSize, so a long name is cut.
  std::snprintf(whole, sizeof whole, " %s%s", colour, name.c_str());
  SetWhole(whole);
}

CEyrCountryCell::~CEyrCountryCell() = default;

CDrawable* CEyrCountryCell::GetWidget() {
  // Made once and kept by the cell, so the pointer returned is good only as long as the cell
  // lives.
  if (!arms_) {
    arms_ = std::make_unique<CCoatOfArmsWidget>(countryId_, culture_, religion_);
    arms_->SetZoomShift(ArmsZoomShift);
  }
  return arms_.get();
}

CEyrIconsCell::CEyrIconsCell(int32_t value, CListItems items, int32_t width, int32_t zoomShift) : CEyrIntCell(value) {
  // Empties the number's text, so that only the icons appear in the column.
  ClearText();
  box_ = std::make_unique<CListBox>(10, 10, width, BoxHeight, std::move(items), zoomShift, false);
}

CEyrIconsCell::~CEyrIconsCell() = default;

CDrawable* CEyrIconsCell::GetWidget() { return box_.get(); }

namespace {

int32_t CountTraits(const CTraitSet& traits) {
  int32_t count = 0;
  for (uint32_t id = 0; id < TraitCount; ++id) count += traits.Has(id) ? 1 : 0;
  return count;
}

// A trait id without a CTrait gives no icon but is still counted by CountTraits, so the count can
// exceed the icons shown.
CListItems TraitIcons(const CTraitSet& traits) {
  CListItems items;
  for (uint32_t id = 0; id < TraitCount; ++id)
    if (traits.Has(id))
      if (CTrait* trait = GetTrait(id)) items.push_back(std::make_unique<CTraitItem>(*trait));
  return items;
}

CListItems EffectIcons(const CEffectSet& effects) {
  CListItems items;
  const auto& make = ReportHooks().makeEffectIcon;
  // Without a hook the box stays empty; a null icon from the hook is left out.
  if (!make) return items;
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (effects.Has(type))
      if (auto icon = make(type)) items.push_back(std::move(icon));
  return items;
}

CListItems ClaimIcons(const std::vector<CObjectId>& claims) {
  CListItems items;
  const auto& make = ReportHooks().makeClaimIcon;
  if (!make) return items;
  for (const CObjectId& claim : claims)
    if (auto icon = make(claim)) items.push_back(std::move(icon));
  return items;
}

}  // namespace

// The value is the number of traits, while the effect and claim cells pass 0 whatever they hold.
CEyrTraitsCell::CEyrTraitsCell(const CTraitSet& traits, int32_t width)
    : CEyrIconsCell(CountTraits(traits), TraitIcons(traits), width, 0) {}

CEyrEffectsCell::CEyrEffectsCell(const CEffectSet& effects, int32_t width)
    : CEyrIconsCell(0, EffectIcons(effects), width, 1) {}

CEyrClaimsCell::CEyrClaimsCell(const std::vector<CObjectId>& claims, int32_t width)
    : CEyrIconsCell(0, ClaimIcons(claims), width, 3) {}
