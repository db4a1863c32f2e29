/*
 * Paints one estate's banner, button and icon rows at offsets from the panel's origin, turns a
 * button click into a privilege command and builds the tooltips. Draw, HandleEvent and
 * RolloverText look up the selected province again when called, so no province pointer is kept
 * between calls. The estate number picks the layout and text keys, while the two shifts decide
 * which command a click issues and which estate's privileges limit it. HandleEvent settles whether
 * the button is enabled before passing it the event, and RolloverText later reads that state to
 * choose between the normal and the error text.
 */
#include "ui/estate_row.h"

#include <algorithm>
#include <array>

#include "core/text_database.h"
#include "core/text_format.h"
#include "events/qz_event.h"
#include "country/country.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/graphic_element.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/map_view.h"
#include "map/modifier.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "ui/panel_owner.h"

namespace {

// These tables and Rows are indexed by the estate number, so they must all keep the order
// peasants, burghers, clergy, nobles.
constexpr const char* ButtonKeys[4] = {"INC_PEASANT", "INC_BURGHER", "INC_CLERGY", "INC_NOBLE"};
constexpr const char* ButtonErrorKeys[4] = {"INC_ERR_PEASANT", "INC_ERR_BURGHER", "INC_ERR_CLERGY", "INC_ERR_NOBLE"};
constexpr const char* NameKeys[4] = {"PEASANT", "BURGHER", "CLERGY", "NOBILITY"};
constexpr const char* ProgressKeys[4] = {"IW_RPP_PROG", "IW_RPB_PROG", "IW_RPC_PROG", "IW_RPN_PROG"};
constexpr const char* ChangeKeys[4] = {"CHANGE_PEASANTS", "CHANGE_BURGHERS", "CHANGE_CLERGY", "CHANGE_NOBLES"};
constexpr const char* DescriptionKeys[4] = {"PEASANTS_DESC", "BURGHERS_DESC", "CLERGY_DESC", "NOBLES_DESC"};

// The land province panel's four rows: banner, its offset, the button's offset and the two shifts.
struct RowLayout {
  const char* banner;
  int32_t pictureX, pictureY, buttonX, buttonY;
  // A negative shift favours peasants or burghers, a positive one nobles or clergy, and 0 leaves
  // that pair alone.
  float peasantNoble, burgherClergy;
};
// Each row sets exactly one of the two shifts. The banner file numbers do not follow the estate
// order: clergy use banner 4 and nobles banner 3.
constexpr std::array<RowLayout, 4> Rows = {{
    {"gfx\\interface\\prov_banners1.bmp", 0, 264, 32, 366, -CEstateRow::PrivilegeStep, 0.0f},
    {"gfx\\interface\\prov_banners2.bmp", 72, 264, 80, 366, 0.0f, -CEstateRow::PrivilegeStep},
    {"gfx\\interface\\prov_banners4.bmp", 120, 264, 132, 366, 0.0f, CEstateRow::PrivilegeStep},
    {"gfx\\interface\\prov_banners3.bmp", 168, 264, 180, 366, CEstateRow::PrivilegeStep, 0.0f},
}};

// Null while there is no panel owner, so callers must check the result.
CCountry* PlayerCountry() {
  CPanelOwner* owner = GetPanelOwner();
  return owner ? owner->GetPlayerCountry() : nullptr;
}

// "name: +value" (value x 100) for a source whose periodic loyalty for the estate is not 0.
void AddSourceLine(std::string& text, const char* name, float loyalty) {
  // Sources without an effect leave no line. Only the plus sign is added by hand, because a
  // negative number prints its own minus: 0.02 gives "+2.00" and -0.02 gives "-2.00".
  if (loyalty == 0.0f) return;
  text += FormatPattern("%s: %s %.2f\n", {name ? name : "", loyalty >= 0.0f ? "+" : "", double(loyalty) * 100.0});
}

}  // namespace

// The range check comes before the lookup, so an id of 0 or less, or one above MaxProvinceId,
// gives null.
CProvince* SelectedProvince() {
  const int32_t id = CMapCamera::GetSelectedProvince();
  return id > 0 && id <= MaxProvinceId ? GetProvince(id) : nullptr;
}

// The mask keeps the estate within 0 to 3, the size of the key tables; 5 would wrap to 1.
CEstateRow::CEstateRow(uint32_t estate, int32_t pictureX, int32_t pictureY, const char* bannerFile, int32_t buttonX,
                       int32_t buttonY, float peasantNobleShift, float burgherClergyShift)
    : estate_(estate & 3),
      pictureX_(pictureX),
      pictureY_(pictureY),
      banner_(std::make_unique<CGraphicElement>(bannerFile)),
      loyaltyIcon_(std::make_unique<CGraphicElement>("gfx\\interface\\icon_loyalty.bmp")),
      powerIcon_(std::make_unique<CGraphicElement>("gfx\\interface\\icon_power.bmp")),
      taxIcon_(std::make_unique<CGraphicElement>("gfx\\interface\\icon_tax.bmp")),
      buttonX_(buttonX),
      buttonY_(buttonY),
      button_(std::make_unique<CControl>("gfx\\interface\\btn_addpower.bmp", 0, char(CControl::NoHotkey))),
      peasantNobleShift_(peasantNobleShift),
      burgherClergyShift_(burgherClergyShift) {
  if (CCachedImage* picture = banner_->GetImage()) picture->SetHasColourKeyPixels(true);
}

// Defaulted here and not in the header, where the classes held by the unique_ptr members are only
// declared and could not be deleted.
CEstateRow::~CEstateRow() = default;

std::unique_ptr<CEstateRow> CEstateRow::MakeRow(uint32_t estate) {
  const RowLayout& row = Rows[estate & 3];
  return std::make_unique<CEstateRow>(estate & 3, row.pictureX, row.pictureY, row.banner, row.buttonX, row.buttonY,
                                      row.peasantNoble, row.burgherClergy);
}

// The banner and the button are drawn even with no province selected; the icon rows need one. The
// rows stack 12 pixels apart above the button. The tax share comes from EstateTaxShares, the other
// two figures from the province. HandleEvent and RolloverText do not place the button themselves,
// they use the position it already has.
void CEstateRow::Draw(const CPoint& origin, int32_t layer) {
  banner_->SetPosition(origin.x + pictureX_, origin.y + pictureY_);
  banner_->Draw(layer);
  button_->SetPosition(origin.x + buttonX_, origin.y + buttonY_);
  button_->Draw(layer);
  CProvince* province = SelectedProvince();
  if (!province) return;
  const int estate = int(estate_);
  DrawIconRow(origin, *taxIcon_, -50, EstateTaxShares().Get(estate));
  DrawIconRow(origin, *loyaltyIcon_, -38, province->GetLoyalty().Get(estate));
  DrawIconRow(origin, *powerIcon_, -26, province->GetPrivileges().Get(estate));
}

// With a value of 0.7, 3.5 truncates to 3 icons, spaced 36 / 3 = 12 pixels apart if the icon is at
// least that wide. The start is then -18, so the icons' left edges lie at -18, -6 and +6 from the
// button's centre.
void CEstateRow::DrawIconRow(const CPoint& origin, CGraphicElement& icon, int32_t yOffset, float value) {
  const int32_t centre = int32_t(float(button_->GetWidth()) * 0.5f + float(buttonX_));
  // A share past 1 is a damaged figure too: never more than five icons.
  if (!IsFiniteShare(value) || value <= 0.0f) return;
  const int32_t n = int32_t(std::min(value, 1.0f) * 5.0f);
  // A share below a fifth, such as 0.19, gives no icon, and returning here also prevents a
  // division by zero in the spacing.
  if (n == 0) return;
  int32_t spacing = RowWidth / n;
  // Few icons stand side by side at their own width; when they would not fit into RowWidth they
  // overlap instead.
  if (spacing >= icon.GetWidth()) spacing = icon.GetWidth();
  const int32_t start = int32_t(-(float(n) * 0.5f * float(spacing)));
  for (int32_t i = 0; i < n; ++i) {
    icon.SetPosition(origin.x + i * spacing + start + centre, origin.y + buttonY_ + yOffset);
    icon.Draw(0);
  }
}

// The sign of the shift names the estate that gains: -0.06 in the first shift checks the peasants,
// +0.06 the nobles. The second shift counts only when the first is 0, and with both at 0 nothing
// can be full.
bool CEstateRow::FavouredEstateIsFull(CProvince& province) const {
  const CFourEstates& privileges = province.GetPrivileges();
  if (peasantNobleShift_ == 0.0f) {
    if (burgherClergyShift_ == 0.0f) return false;
    return privileges.Get(burgherClergyShift_ <= 0.0f ? CFourEstates::Burghers : CFourEstates::Clergy) >= 1.0f;
  }
  return privileges.Get(peasantNobleShift_ <= 0.0f ? CFourEstates::Peasants : CFourEstates::Nobles) >= 1.0f;
}

int CEstateRow::HandleEvent(CQZEvent& event) {
  CProvince* province = SelectedProvince();
  CCountry* player = PlayerCountry();
  // 1. - 3.
  button_->Enable();
  // The button was enabled just before, so its state is worked out afresh for this event and an
  // earlier refusal does not linger. The null test must come first because FavouredEstateIsFull
  // takes a reference.
  if (!province || FavouredEstateIsFull(*province)) button_->Disable();
  CCountry* controller = province ? province->GetController() : nullptr;
  // A province nobody controls is held by its owner, as the map shows it.
  if (province && !controller) controller = province->GetOwner();
  // Control counts before ownership: a player who owns the province while another country controls
  // it cannot use the button.
  if (!player || controller != player) button_->Disable();
  // 4.
  const int answer = button_->HandleEvent(event);
  // 5.
  if (button_->clicked && province && player) {
    // Cleared so that one click issues its command only once.
    button_->clicked = 0;
    // With the layouts in Rows one of these two tests passes, so the burgher row issues just a
    // burgher and clergy change of -0.06.
    if (peasantNobleShift_ != 0.0f) player->IssueChangePeasantNoblesPrivileges(*province, peasantNobleShift_);
    if (burgherClergyShift_ != 0.0f) player->IssueChangeBurgherClergyPrivileges(*province, burgherClergyShift_);
  }
  return answer;
}

// The button is tested first; any other point gets the estate's text. Without a province that text
// is the name alone.
std::string CEstateRow::RolloverText(int32_t x, int32_t y) {
  const int estate = int(estate_);
  // 1.
  if (button_->HitTest(x, y)) return Text(button_->disabled ? ButtonErrorKeys[estate] : ButtonKeys[estate]);
  // 2.
  CProvince* province = SelectedProvince();
  std::string text = FormatPattern("%s\n", {Text(NameKeys[estate])});
  if (!province) return text;
  // Shares are fractions, shown as whole percentages: 0.5 prints as 50, followed by a backslash
  // and a percent sign.
  const auto percentLine = [&](const char* key, float value) {
    text += FormatPattern("%s %.0f\\%%\n", {Text(key), double(value) * 100.0});
  };
  percentLine("IW_ROLLOVER_PROVINCE_TAX", EstateTaxShares().Get(estate));
  percentLine("IW_ROLLOVER_PROVINCE_LOYALTY", province->GetLoyalty().Get(estate));
  percentLine("IW_ROLLOVER_PROVINCE_PRIVILEGES", province->GetPrivileges().Get(estate));
  CCountry* player = PlayerCountry();
  const float budget = player ? player->GetBudgetLoyaltyEffect(estate) : 0.0f;
  // The country's budget effect and the province's own modifier together make the figure; without
  // a player the budget counts as 0.
  const float monthly = budget + province->GetModifier().periodicLoyalty.Get(estate);
  // The database text itself serves as the pattern, so each of the four entries has to accept one
  // number.
  text += FormatPattern(Text(ProgressKeys[estate]), {double(monthly) * 100.0});
  text += '\n';
  // The breakdown lists advances, improvements and province effects. The budget effect has no line
  // of its own, so the lines need not add up to the figure above.
  ForEachKnownAdvance(province->GetAdvances(), [&](const CAdvance& advance) {
    AddSourceLine(text, advance.GetName(), advance.GetLastingEffects().periodicLoyalty.Get(estate));
  });
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (const CImprovement* improvement = GetImprovement(type); improvement && province->HasImprovement(type))
      AddSourceLine(text, improvement->GetName(), improvement->GetLastingEffects().periodicLoyalty.Get(estate));
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (const CProvinceEffect* effect = GetProvinceEffect(type); effect && province->HasEffect(type))
      AddSourceLine(text, effect->GetName(), effect->GetModifier().periodicLoyalty.Get(estate));
  return text;
}

// This text needs no province and stays the same whether the button is enabled or not.
std::string CEstateRow::SecondRolloverText(int32_t x, int32_t y) {
  const int estate = int(estate_);
  return Text(button_->HitTest(x, y) ? ChangeKeys[estate] : DescriptionKeys[estate]);
}
