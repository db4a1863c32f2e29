/*
 * Makes the picture items that list boxes show for titles and traits, and routes clicks and
 * tooltips through them. A title item remembers an id and looks up the title and country when
 * needed; a trait item reads its trait back from the icon's frame. In both, a null picture means
 * that there is nothing to show, and the methods test for it first.
 */
#include "ui/title_items.h"

#include "character/character.h"
#include "character/coat_of_arms.h"
#include "character/title.h"
#include "character/trait.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "gfx/graphic_element.h"
#include "ui/main_interface.h"
#include "ui/panel_owner.h"
#include "ui/ui_hooks.h"

// --- CTitleItem ---

std::unique_ptr<CCoatOfArmsWidget> MakeCountryArms(uint32_t countryId) {
  uint32_t culture = 0, religion = 0;
  // The range test guards the array: an id of CountryTagCount or more counts as a country that
  // does not exist.
  const CCountry* country = countryId < CountryTagCount ? Countries[countryId] : nullptr;
  if (const CCharacter* ruler = country ? country->GetRuler() : nullptr) {
    culture = ruler->GetCulture();
    religion = ruler->GetReligion();
  } else if (const CCountryTag* tag = GetCountryTag(countryId)) {
    culture = tag->culture;
  }
  return std::make_unique<CCoatOfArmsWidget>(countryId, culture, religion);
}

CTitleItem::CTitleItem(const CTitle* title) {
  if (!title) return;
  titleId_ = title->GetId();
  arms_ = MakeCountryArms(titleId_);
}

CTitleItem::~CTitleItem() = default;

int CTitleItem::HandleEvent(CQZEvent& event) {
  if (!arms_) return 0;
  // The arms must handle the event first, since the clicked flag is read afterwards.
  const int answer = arms_->HandleEvent(event);
  CCountry* country = Countries[titleId_];
  CPanelOwner* owner = GetPanelOwner();
  if (!arms_->clicked || !country || !owner) return answer;
  CentreOnCapital(*country);
  // The viewed country is set before the panel is shown, so the actions window opens on the new
  // country.
  owner->SetViewedCountry(country);
  // The actions window may rebuild the very box that holds this item: nothing of it is used after this.
  owner->ShowPanel(CPanelOwner::ActionsPanel, 1);
  return 3;
}

CGraphicElement* CTitleItem::GetElement() { return arms_.get(); }

std::string CTitleItem::RolloverText(const CPoint&) {
  const CTitle* title = arms_ ? CTitle::Get(titleId_) : nullptr;
  return title ? title->GetName() : std::string();
}

std::string CTitleItem::SecondRolloverText(const CPoint&) { return {}; }

// --- CTraitItem ---

CTraitItem::CTraitItem(const CTrait& trait) {
  // Ids and frames both count from 0, so with 94 traits the last id accepted is 93.
  if (trait.GetId() >= TraitCount) return;
  icon_ = std::make_unique<CGraphicElement>(IconFile);
  icon_->SetFrameCount(int32_t(TraitCount));
  icon_->SetFrame(int32_t(trait.GetId()));
}

CTraitItem::~CTraitItem() = default;

const CTrait* CTraitItem::Shown() const { return icon_ ? GetTrait(uint32_t(icon_->GetFrame())) : nullptr; }

std::string CTraitItem::RolloverText(const CPoint&) {
  const CTrait* trait = Shown();
  return trait ? trait->GetNameText() : std::string();
}

std::string CTraitItem::SecondRolloverText(const CPoint&) {
  const CTrait* trait = Shown();
  return trait ? trait->GetDescText() : std::string();
}

void FillTitleItemSlots() {
  UiHooks().makeTraitItem = [](CTrait& trait) -> std::unique_ptr<CListItem> {
    return std::make_unique<CTraitItem>(trait);
  };
}
