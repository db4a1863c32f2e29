/*
 * Shows one realm's summary and leads to the more detailed panels through five tabs. Refresh
 * settles which country is viewed, rebuilds the portrait, vassal and claim lists and the liege's
 * arms, and enables the tabs that apply; Draw paints that stored state and works out the figures
 * anew each time. Title, portrait and background follow the viewed country, while vassals, claims,
 * liege and figures are those of the player's realm. HandleEvent offers input to the tabs first
 * and turns a click into a panel switch by the owner.
 */
#include "ui/country_panel.h"

#include "app/static_fonts.h"
#include "character/character.h"
#include "character/coat_of_arms.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/list_box.h"
#include "gfx/text_widgets.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/military_composition.h"
#include "military/unit_list.h"
#include "ui/budget_panel.h"
#include "ui/panel_owner.h"
#include "ui/portrait_icon.h"
#include "ui/title_items.h"
#include "ui/ui_hooks.h"

namespace {

constexpr int32_t LastProvinceId = 1003;

std::unique_ptr<CControl> MakeTab(const char* file) {
  return std::make_unique<CControl>(file, 0, char(CControl::NoHotkey));
}

// A missing country or a realm without a ruler gives NullObjectId, so a portrait list can be built
// in either case.
CObjectId RulerId(const CCountry* country) {
  const CCharacter* ruler = country ? country->GetRuler() : nullptr;
  return ruler ? ruler->GetId() : NullObjectId;
}

std::unique_ptr<CListBox> PortraitList(int32_t y, const CCountry* country) {
  return std::make_unique<CListBox>(60, y, 130, 130, std::make_unique<CPortraitIcon>(RulerId(country)), 0, false);
}

const CTitle* FirstTitle(const CCharacter& character) {
  const CList<CTitle*>& titles = character.GetTitles();
  return titles.IsEmpty() ? nullptr : titles.GetHeadNode()->element;
}

}  // namespace

CCountryPanel::CCountryPanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\country_bground.bmp")),
      actionsTab_(MakeTab("gfx\\interface\\btn_country_actions.bmp")),
      technologyTab_(MakeTab("gfx\\interface\\btn_country_tech.bmp")),
      courtTab_(MakeTab("gfx\\interface\\btn_country_court.bmp")),
      budgetTab_(MakeTab("gfx\\interface\\btn_country_budget.bmp")),
      realmTab_(MakeTab("gfx\\interface\\btn_country_realm.bmp")) {
  // Built here because Draw and HandleEvent use the portrait list unchecked, even before the first
  // Refresh; the other lists stay null until then and are tested.
  portraitList_ = PortraitList(10, owner ? owner->GetPlayerCountry() : nullptr);
}

CCountryPanel::~CCountryPanel() = default;

// Does not change the owner's choice, unlike Refresh, which stores its fallback there. The answer
// is null without an owner, or when neither country is set.
CCountry* CCountryPanel::GetShownCountry() const {
  CPanelOwner* owner = GetOwner();
  if (!owner) return nullptr;
  CCountry* shown = owner->GetViewedCountry();
  return shown ? shown : owner->GetPlayerCountry();
}

// The order counts: HandleEvent and the rollovers go through the tabs in this sequence and the
// first that answers wins. The stem is the start of a text key, as "IWC_TECH" gives "IWC_TECH_IRO"
// and "IWC_TECH_DRO".
std::array<CCountryPanel::Tab, 5> CCountryPanel::Tabs() const {
  return {{{technologyTab_.get(), "IWC_TECH"},
           {actionsTab_.get(), "IWC_ACTI"},
           {budgetTab_.get(), "IWC_BUDG"},
           {courtTab_.get(), "IWC_COUR"},
           {realmTab_.get(), "IWC_REAL"}}};
}

// Three tabs move with the panel, while the realm and technology tabs sit at fixed screen
// coordinates. Refresh calls this so that hit tests have positions before the next drawing, and
// Draw calls it again in case the panel has moved.
void CCountryPanel::PlaceTabs() {
  const int32_t x = GetX(), y = GetY();
  actionsTab_->SetPosition(x + 136, y + 248);
  budgetTab_->SetPosition(x + 120, y + 484);
  realmTab_->SetPosition(0, 475);
  courtTab_->SetPosition(x + 36, y + 376);
  technologyTab_->SetPosition(52, 551);
}

void CCountryPanel::Refresh() {
  // Enabled first, since an earlier Refresh for a foreign country may have disabled some of them.
  for (const Tab& tab : Tabs()) tab.control->Enable();
  CPanelOwner* owner = GetOwner();
  if (!owner) return;
  CCountry* player = owner->GetPlayerCountry();
  // With no country chosen, the owner of the selected province is viewed, and failing that the
  // player's own realm. The choice is stored, so a later Refresh keeps it even if another province
  // has been selected.
  if (!owner->GetViewedCountry()) {
    const CProvince* selected = GetProvince(CMapCamera::GetSelectedProvince());
    owner->SetViewedCountry(selected ? selected->GetOwner() : nullptr);
  }
  if (!owner->GetViewedCountry()) owner->SetViewedCountry(player);
  CCountry* shown = owner->GetViewedCountry();
  // Of a foreign realm just the actions tab stays usable; the other four lead to panels closed to
  // it.
  if (shown != player)
    for (CControl* tab : {budgetTab_.get(), courtTab_.get(), realmTab_.get(), technologyTab_.get()}) tab->Disable();
  owner->SetPanelTitle(shown->GetName());
  portraitList_ = PortraitList(100, shown);
  claimList_.reset();
  vassalList_.reset();
  // The arms are built below under conditions, so those of a former liege would stay on screen
  // without this reset.
  liegeArms_.reset();

  const CCharacter* ruler = player ? player->GetRuler() : nullptr;
  CListItems vassals, claims;
  if (ruler) {
    // A vassal whose id finds no character, or who holds no title, gets no row; the count Draw
    // prints is therefore that of the rows, not of the ruler's vassals.
    for (auto it = ruler->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CCharacter* vassal = CCharacter::FromObjectId(it.GetElement());
      if (const CTitle* title = vassal ? FirstTitle(*vassal) : nullptr)
        vassals.push_back(std::make_unique<CTitleItem>(title));
    }
    // With the hook unset the claim list stays empty, and a claim for which the hook makes no item
    // is left out.
    if (const auto& makeClaim = UiHooks().makeClaimItem)
      for (auto it = ruler->GetClaims().Begin(); !it.IsEnd(); it.PostIncrement())
        if (auto item = makeClaim(it.GetElement())) claims.push_back(std::move(item));
  }
  // A liege without a title has no arms to show.
  if (player && !player->IsIndependent() && ruler)
    if (const CCharacter* liege = ruler->GetLiege())
      if (const CTitle* title = FirstTitle(*liege))
        liegeArms_ = std::make_unique<CCoatOfArmsWidget>(title->GetId(), liege->GetCulture(), liege->GetReligion());
  vassalList_ = std::make_unique<CListBox>(52, 272, 176, 130, std::move(vassals), 2, true);
  claimList_ = std::make_unique<CListBox>(12, 384, 120, 130, std::move(claims), 2, false);
  PlaceTabs();
}

const char* CCountryPanel::ReputationKey(float ratio) {
  static constexpr struct {
    float bound;
    const char* key;
  } keys[] = {{0.01f, "BADBOY0"}, {0.1f, "BADBOY1"}, {0.2f, "BADBOY2"}, {0.4f, "BADBOY3"}, {0.6f, "BADBOY4"},
              {0.8f, "BADBOY5"},  {1.0f, "BADBOY6"}, {1.2f, "BADBOY7"}, {1.4f, "BADBOY8"}};
  // Bounds are exclusive and rise: badboy 5 of a maximum 20 gives 0.25, which is not below 0.2 but
  // below 0.4, hence "BADBOY3". A ratio of exactly 1.4f or more falls through to "BADBOY9".
  for (const auto& entry : keys)
    if (ratio < entry.bound) return entry.key;
  return "BADBOY9";
}

// Adds the current regiments of the provinces the ruler holds to the men in the country's units.
// Provinces that have a division are passed over, and without a ruler the units alone count. The
// sum is kept as a float and its fraction dropped at the end.
int32_t CCountryPanel::CountMen(CCountry& country) {
  const CCharacter* ruler = country.GetRuler();
  float men = 0.0f;
  if (ruler)
    for (int32_t id = 0; id <= LastProvinceId; ++id) {
      CProvince* province = GetProvince(id);
      if (province && province->IsRuledBy(ruler) && !province->GetDivision())
        men += float(province->GetCurrentRegimentSize().Total());
    }
  men += country.GetUnits().GetTotalMen();
  return int32_t(men);
}

// For a foreign country this is the player's relation to it; for the player's own realm it is a
// reputation text chosen by badboy as a share of the maximum. Empty without a player country.
std::string CCountryPanel::StandingText() const {
  CCountry* shown = GetShownCountry();
  const CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  if (!player) return {};
  if (shown && shown != player)
    return FormatPattern(TextDatabase().GetText("IWCOU_RELATION"),
                         {double(player->GetRelation(shown->GetCountryId()))});
  return TextDatabase().GetText(ReputationKey(player->badboy / CCountry::GetMaxBadboy()));
}

int32_t CCountryPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  const int32_t x = GetX(), y = GetY();
  CCountry* shown = GetShownCountry();
  CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  background_->SetPosition(x, y + 152);
  background_->Draw(layer);
  if (shown) DrawCountryBackground(*shown, y);

  CFont* font = CFontRegistry::GetFont(kFontProforma12);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // Rebuilt on each drawing, as the rectangles of lines no longer shown would otherwise remain and
  // the list would grow with every frame.
  textPlaces_.clear();
  // Draws a line and records its rectangle as left, top, right, bottom. Without a font or frame
  // image it does neither, so textPlaces_ holds just what was drawn.
  const auto text = [&](const std::string& line, int32_t tx, int32_t ty, uint16_t colour) {
    if (!font || !frame) return;
    font->DrawText(line.c_str(), tx, ty, frame, colour);
    textPlaces_.push_back({tx, ty, tx + font->GetTextWidth(line.c_str()), ty + font->GetHeight()});
  };
  const CTextDatabase& texts = TextDatabase();
  if (vassalList_ && vassalList_->GetCount() > 0) {
    vassalList_->Draw(layer);
    const std::string label = FormatPattern(texts.GetText("IWCOU_VASSAL"), {int32_t(vassalList_->GetCount())});
    if (font && frame) {
      font->DrawTextRight(label.c_str(), 228, 256, frame, Cream());
      // The label ends at x 228, so its left edge is found from its width: 80 pixels wide, it
      // covers 148 to 228.
      textPlaces_.push_back({228 - font->GetTextWidth(label.c_str()), 256, 228, 256 + font->GetHeight()});
    }
  }
  if (claimList_ && claimList_->GetCount() > 0) {
    claimList_->Draw(layer);
    text(texts.GetText("IWCOU_CLAIMS"), 12, 368, Cream());
  }
  if (liegeArms_) {
    liegeArms_->SetZoomShift(2);
    liegeArms_->SetPosition(12, 272);
    liegeArms_->Draw(layer);
    text(texts.GetText("IWCOU_LIEGE"), 12, 256, Cream());
  }
  if (player) {
    const float* stored = player->budget;
    const float balance =
        ComputeBudget(*player, {stored[0], stored[1], stored[2], stored[3], stored[4], stored[5]}).total;
    text(FormatPattern(texts.GetText("IWCOU_INCOME"), {double(balance)}), 16, 316, Cream());
    text(FormatPattern(texts.GetText("IWCOU_DEMESNE"), {int32_t(player->CountRulerDemesne())}), 16, 332, Cream());
    text(FormatPattern(texts.GetText("IWCOU_MEN"), {CountMen(*player)}), 116, 316, Cream());
    // The efficiency is a fraction and the text takes a percentage: 0.85 is passed as 85.
    text(FormatPattern(texts.GetText("IWCOU_EFF"), {double(player->GetDemesneEfficiency(0.0f) * 100.0f)}), 116, 332,
         Cream());
    text(StandingText(), 16, 348, shown && shown != player ? White() : Cream());
  }
  portraitList_->Draw(layer);
  PlaceTabs();
  for (const Tab& tab : Tabs()) tab.control->Draw(layer);
  GetBottomLeaf().SetPosition(x, BottomLeafY);
  GetBottomLeaf().Draw(0);
  return 0;
}

int CCountryPanel::HandleEvent(CQZEvent& event) {
  int answer = 0;
  // Once a tab has answered, those after it do not see the event and lose any click mark left on
  // them, so that the loop below cannot act on a stale click.
  for (const Tab& tab : Tabs())
    if (answer == 0)
      answer = tab.control->HandleEvent(event);
    else
      tab.control->clicked = 0;
  if (answer == 0 && vassalList_) answer = vassalList_->HandleEvent(event);
  if (answer == 0) answer = portraitList_->HandleEvent(event);
  if (CPanelOwner* owner = GetOwner()) {
    const std::pair<CControl*, int32_t> targets[] = {{courtTab_.get(), CPanelOwner::CourtPanel},
                                                     {budgetTab_.get(), CPanelOwner::BudgetPanel},
                                                     {realmTab_.get(), CPanelOwner::RealmPanel},
                                                     {actionsTab_.get(), CPanelOwner::ActionsPanel},
                                                     {technologyTab_.get(), CPanelOwner::TechnologyPanel}};
    for (const auto& [tab, panel] : targets)
      if (tab->clicked) {
        // Cleared before the switch, or the next event would open the same panel again. The break
        // allows one switch per event.
        tab->clicked = 0;
        owner->ShowPanel(panel, 0);
        break;
      }
  }
  return answer != 0 ? answer : CInfoPanel::HandleEvent(event);
}

// Tests the lists first, then the liege's arms, then the tabs. The arms give the name of the
// liege's country; if there is none, the search goes on to the tabs.
std::string CCountryPanel::RolloverText(int32_t x, int32_t y) {
  const CPoint point{x, y};
  // An empty list is not drawn, so it does not hide the tabs beneath its box.
  for (CListBox* list : {vassalList_.get(), claimList_.get()})
    if (list && list->GetCount() > 0 && list->HitTest(x, y)) return list->RolloverText(point);
  if (liegeArms_ && liegeArms_->HitTest(x, y)) {
    const CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
    const CCharacter* ruler = player ? player->GetRuler() : nullptr;
    const CCharacter* liege = ruler ? ruler->GetLiege() : nullptr;
    if (const CCountry* country = liege ? liege->GetCountry() : nullptr) return country->GetName();
  }
  for (const Tab& tab : Tabs())
    if (tab.control->HitTest(x, y)) return TextDatabase().GetText((std::string(tab.stem) + "_IRO").c_str());
  return {};
}

// Tabs alone have a second text; over a list or the arms the answer is empty unless a tab lies
// there too.
std::string CCountryPanel::SecondRolloverText(int32_t x, int32_t y) {
  for (const Tab& tab : Tabs())
    if (tab.control->HitTest(x, y)) return TextDatabase().GetText((std::string(tab.stem) + "_DRO").c_str());
  return {};
}
