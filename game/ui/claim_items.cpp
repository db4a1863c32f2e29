/*
 * Builds the pictures and tooltips that stand for a claim: a portrait with a coat of arms over its
 * lower right quarter. The two row items compose theirs once, in the constructor, into a picture
 * of their own, while the emblem keeps both widgets and draws them each time. Rows hold the
 * claim's id and look the claim up again for each tooltip, so the text follows the present holder
 * even though the picture stays as it was made.
 */
#include "ui/claim_items.h"

#include "character/character.h"
#include "character/claim.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "ui/ui_hooks.h"

namespace {

// The holder's portrait, or the generic one for a title without holder.
std::unique_ptr<CPortraitWidget> PortraitOf(CCharacter* character) {
  if (character) return std::make_unique<CPortraitWidget>(*character);
  return std::make_unique<CPortraitWidget>(CPortraitWidget::DefaultDna, false, 0);
}

// The arms of the title in the culture and religion of its holder; a title without holder takes the
// claimant's.
std::unique_ptr<CCoatOfArmsWidget> TitleArms(const CClaim& claim, const CCharacter* holder) {
  // If neither holder nor claimant exists, culture and religion fall back to 0.
  const CCharacter* dressed = holder ? holder : claim.GetClaimant();
  return std::make_unique<CCoatOfArmsWidget>(claim.GetTitleId(), dressed ? dressed->GetCulture() : 0u,
                                             dressed ? dressed->GetReligion() : 0u);
}

// The portrait at full size with the arms over its lower right quarter, in a picture of their own.
std::unique_ptr<CGraphicElement> Compose(CPortraitWidget& portrait, CCoatOfArmsWidget& arms) {
  const int32_t pw = portrait.GetWidth(), ph = portrait.GetHeight();
  const int32_t cw = arms.GetWidth(), ch = arms.GetHeight();
  // Sized to reach the far corner of the arms, which start at the portrait's middle. A portrait of
  // 60 by 80 with arms of 40 by 40 gives 70 by 80.
  auto picture = std::make_unique<CGraphicElement>(pw / 2 + cw, ph / 2 + ch, 16);
  // Lets the portrait show through around the shield when the arms are drawn over it.
  if (CCachedImage* arm = arms.GetImage()) arm->SetHasColourKeyPixels(true);
  // Both widgets draw into the new picture rather than the screen, so callers may drop them once
  // this returns. The arms must come second to lie on top.
  portrait.SetTarget(picture->GetImage());
  portrait.SetPosition(0, 0);
  portrait.Draw(0);
  arms.SetTarget(picture->GetImage());
  arms.SetPosition(pw / 2, ph / 2);
  arms.Draw(0);
  if (CCachedImage* image = picture->GetImage()) image->SetHasColourKeyPixels(true);
  return picture;
}

std::string Tooltip(const char* key, std::initializer_list<CFormatArg> args) {
  std::string text = FormatPattern(TextDatabase().GetText(key), args);
  // Cuts the finished text, after the names have been filled in, so long names count towards the
  // limit.
  if (text.size() > CClaimRowItem::TooltipLimit) text.resize(CClaimRowItem::TooltipLimit);
  return text;
}

}  // namespace

CClaimRowItem::CClaimRowItem(const CObjectId& claim) : claim_(claim) {}

CClaimRowItem::~CClaimRowItem() = default;

// --- The holder's row ---

CClaimItem::CClaimItem(const CObjectId& claim) : CClaimRowItem(claim) {
  const CClaim* record = CClaim::FromObjectId(claim);
  // An id that no longer leads to a claim leaves the row without a picture.
  if (!record) return;
  const CTitle* title = record->GetTitle();
  // A missing title is treated like one without holder: the generic portrait, with arms in the
  // claimant's culture and religion.
  CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
  const std::unique_ptr<CPortraitWidget> portrait = PortraitOf(holder);
  const std::unique_ptr<CCoatOfArmsWidget> arms = TitleArms(*record, holder);
  picture_ = Compose(*portrait, *arms);
}

std::string CClaimItem::RolloverText(const CPoint&) {
  const CClaim* claim = CClaim::FromObjectId(claim_);
  const CTitle* title = claim ? claim->GetTitle() : nullptr;
  const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
  // A title without holder still has its picture but gives an empty tooltip.
  if (!holder) return {};
  return Tooltip("CLAIM_INFO_IRO", {title->GetName(), holder->FormatDisplayName()});
}

// --- The claimant's row ---

CClaimantItem::CClaimantItem(const CObjectId& claim) : CClaimRowItem(claim) {
  const CClaim* record = CClaim::FromObjectId(claim);
  CCharacter* claimant = record ? record->GetClaimant() : nullptr;
  const CCountry* country = claimant ? claimant->GetCountry() : nullptr;
  // Unlike the holder's row, this one has no generic form: without a claimant who has a country,
  // no picture is made.
  if (!country) return;
  const std::unique_ptr<CPortraitWidget> portrait = PortraitOf(claimant);
  // These are the arms of the claimant's own country, not of the title he claims; the country's id
  // goes where TitleArms passes a title id.
  CCoatOfArmsWidget arms(country->GetCountryId(), claimant->GetCulture(), claimant->GetReligion());
  picture_ = Compose(*portrait, arms);
}

std::string CClaimantItem::RolloverText(const CPoint&) {
  const CClaim* claim = CClaim::FromObjectId(claim_);
  const CTitle* title = claim ? claim->GetTitle() : nullptr;
  const CCharacter* claimant = claim ? claim->GetClaimant() : nullptr;
  const CCountry* country = claimant ? claimant->GetCountry() : nullptr;
  // The title must have a holder for the tooltip to appear, although the text names only the
  // claimant and his country.
  if (!title || !title->GetCurrentHolder() || !country) return {};
  const char* name = country->GetName();
  return Tooltip("RCLAIM_INFO_IRO", {claimant->FormatDisplayName(), name ? name : ""});
}

// --- The emblem of a peace term ---

CClaimEmblem::CClaimEmblem(const CObjectId& claim) : claim_(claim) {
  const CClaim* record = CClaim::FromObjectId(claim);
  const CTitle* title = record ? record->GetTitle() : nullptr;
  CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
  portrait_ = PortraitOf(holder);
  // Arms are made even when the claim is gone, so Draw, SetPosition and SetTarget can use both
  // widgets without null checks.
  if (record)
    arms_ = TitleArms(*record, holder);
  else
    arms_ = std::make_unique<CCoatOfArmsWidget>(0u, 0u, 0u);
  portrait_->SetZoomShift(ZoomShift);
  arms_->SetZoomShift(ZoomShift);
  if (CCachedImage* image = arms_->GetImage()) image->SetHasColourKeyPixels(true);
}

CClaimEmblem::~CClaimEmblem() = default;

int32_t CClaimEmblem::Draw(int32_t layer) {
  portrait_->Draw(layer);
  // Drawn after the portrait, which it overlaps.
  arms_->Draw(layer);
  return 0;
}

void CClaimEmblem::SetPosition(int32_t x, int32_t y) {
  portrait_->SetPosition(x, y);
  // Keeps the arms at the portrait's middle: a portrait 40 by 60 placed at (100, 50) puts them at
  // (120, 80).
  arms_->SetPosition(x + portrait_->GetWidth() / 2, y + portrait_->GetHeight() / 2);
}

void CClaimEmblem::SetTarget(CImageBase* image) {
  portrait_->SetTarget(image);
  arms_->SetTarget(image);
}

// Only the holder's row is offered through the hook. The slot must be filled before a caller asks
// it for a claim item.
void FillClaimItemSlots() {
  UiHooks().makeClaimItem = [](const CObjectId& claim) -> std::unique_ptr<CListItem> {
    return std::make_unique<CClaimItem>(claim);
  };
}
