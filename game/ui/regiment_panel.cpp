/*
 * Draws and runs the sheet of one regiment, which it holds as an object id and resolves again
 * wherever it is needed, so a regiment that vanishes gives an empty sheet instead of a stale
 * pointer. Refresh takes the id from the owner and builds the leader's portrait box; drawing,
 * events and tooltips then work from that id. Draw also places the icons and buttons, and the hit
 * tests elsewhere depend on those positions. An event that finds or leaves the regiment gone makes
 * the owner show the plain panel.
 */
#include "ui/regiment_panel.h"

#include <array>
#include <cstdio>

#include "app/static_fonts.h"
#include "core/culture.h"
#include "core/text_database.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/text_button.h"
#include "map/province.h"
#include "military/military_composition.h"
#include "military/unit_list.h"
#include "ui/panel_owner.h"
#include "ui/unit_panel_support.h"

namespace {

// The index is the troop type that also goes to TroopTypeName and to the weapon, armour and
// strength getters, so reordering the files would put icons beside the wrong rows.
constexpr const char* TroopIconFiles[7] = {
    "gfx\\interface\\unit_icon_knights.bmp",     "gfx\\interface\\unit_icon_cavalry.bmp",
    "gfx\\interface\\unit_icon_archer.bmp",      "gfx\\interface\\unit_icon_horsearcher.bmp",
    "gfx\\interface\\unit_icon_infantry.bmp",    "gfx\\interface\\unit_icon_pikemen.bmp",
    "gfx\\interface\\unit_icon_militia.bmp"};

uint16_t Beige() { return FormColour(0xF6F6, 0x7B76); }

// Rows are 36 pixels apart: type 3 in a panel at y 0 starts at 278 + 108 = 386. The last, type 6,
// starts at 494 and ends at 530, above the disband button at 540.
int32_t TroopRowTop(int32_t panelY, int32_t type) { return panelY + 278 + 36 * type; }

}  // namespace

// leader_ stays null here, as it depends on the chosen regiment; Refresh creates it, and until
// then the null checks in the other methods skip it.
CRegimentPanel::CRegimentPanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_bground.bmp")),
      lowerFrame_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_panel2.bmp")),
      upperFrame_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_panel1.bmp")),
      attackIcon_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_icon_av.bmp")),
      defenceIcon_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_icon_dv.bmp")),
      strengthIcon_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_icon_strength.bmp")),
      disband_(std::make_unique<CTextButton>(TextDatabase().GetText("IW_DISBAND"), PanelFont(kFontProforma12), 0)),
      back_(std::make_unique<CTextButton>(TextDatabase().GetText("BACK"), PanelFont(kFontProforma12), 0)) {
  for (int32_t t = 0; t < 7; ++t) troopIcons_[t] = std::make_unique<CGraphicElement>(TroopIconFiles[t]);
  // The tooltips answer over the whole icon, not only where it is painted.
  for (auto& icon : troopIcons_) icon->wholeRectangleHits = 1;
  for (CGraphicElement* icon : {attackIcon_.get(), defenceIcon_.get(), strengthIcon_.get()}) icon->wholeRectangleHits = 1;
}

CRegimentPanel::~CRegimentPanel() = default;

std::string CRegimentPanel::EquipmentText(const CDivision& regiment, int32_t type) {
  // Either name may be null, and a std::string must not be built from a null pointer, so a missing
  // one becomes empty text. With both missing the line is a comma and a space.
  const char* weapon = regiment.GetBestWeaponName(type);
  const char* armour = regiment.GetBestArmourName(type);
  return std::string(weapon ? weapon : "") + ", " + (armour ? armour : "");
}

std::array<std::string, 3> CRegimentPanel::TroopFigures(const CDivision& regiment, const CMilitaryComposition& strength,
                                                        int32_t type) {
  // The values land in int32_t, so the row shows whole numbers. The count comes from the
  // composition passed in, the other two from the regiment itself.
  const int32_t values[3] = {Truncated(regiment.GetBestWeaponValue(type)), Truncated(regiment.GetBestArmourValue(type)),
                             Truncated(strength.GetValue(type))};
  std::array<std::string, 3> texts;
  for (int32_t i = 0; i < 3; ++i) texts[size_t(i)] = std::to_string(values[i]);
  return texts;
}

std::string CRegimentPanel::PercentText(double value, int32_t decimals) {
  char text[64];
  // The format puts a backslash before the percent sign, so 12.5 with one decimal gives 12.5\% in
  // the text. The asterisk takes the precision from the argument, and snprintf cuts the result at
  // 63 characters.
  std::snprintf(text, sizeof text, "%.*f\\%%", int(decimals), value);
  return text;
}

CDivision* CRegimentPanel::GetRegiment() const { return ResolveRegiment(target_); }

void CRegimentPanel::Refresh() {
  CPanelOwner* owner = GetOwner();
  // 1.
  target_ = owner ? owner->GetChosenRegiment() : NullObjectId;
  // Without an owner the id is the null handle. The early return has to catch that case too,
  // because the title is set through owner with no further test.
  CDivision* regiment = GetRegiment();
  if (!regiment) {
    target_ = NullObjectId;
    return;
  }
  // 2.
  leader_ = PortraitBox(100, 100, 64, IdOf(regiment->GetLeader()), 1);
  // 3.
  owner->SetPanelTitle(regiment->GetName());
}

int32_t CRegimentPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  CGraphicElement& leaf = GetBottomLeaf();
  leaf.SetPosition(GetX(), BottomLeafY);
  CDivision* regiment = GetRegiment();
  if (!regiment) {
    leaf.Draw(0);
    return 0;
  }
  const int32_t y = GetY();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* plain = PanelFont(kFontProforma12);
  CFont* bold = PanelFont(kFontProformaB12);
  const uint16_t white = PanelWhite();
  char text[96];
  background_->SetPosition(0, y + 22);
  background_->Draw(0);
  upperFrame_->SetPosition(12, y + 95);
  upperFrame_->Draw(0);
  std::snprintf(text, sizeof text, "%d", regiment->GetTotalMen());
  bold->DrawText(text, 32, y + 100, frame, white);
  lowerFrame_->SetPosition(20, y + 252);
  lowerFrame_->Draw(0);
  if (leader_) {
    leader_->SetPosition(16, y + 140);
    leader_->Draw(layer);
  }
  attackIcon_->SetPosition(132, y + 262);
  attackIcon_->Draw(0);
  defenceIcon_->SetPosition(160, y + 262);
  defenceIcon_->Draw(0);
  strengthIcon_->SetPosition(184, y + 262);
  strengthIcon_->Draw(0);

  // The label rows stand at fixed screen rows.
  const auto row = [&](const char* key, const char* value, int32_t rowY) {
    plain->DrawText(TextDatabase().GetText(key), 92, rowY, frame, white);
    bold->DrawTextShadowed(value, 148, rowY, frame, white);
  };
  row("BINFO_CULTURE", CultureDisplayName(int32_t(regiment->culture)), 179);
  // An id outside 1 to MaxProvinceId gives no province and an empty value. The test runs on the
  // unsigned id before the cast, so a huge one cannot become a negative index.
  const CProvince* home =
      regiment->home >= 1 && regiment->home <= uint32_t(MaxProvinceId) ? GetProvince(int32_t(regiment->home)) : nullptr;
  row("BINFO_HOME", home ? home->GetName() : "", 192);
  CUnit* army = regiment->unit;
  // Attrition is a fraction taken at the army's present location, so 0.05 shows as 5.00; a
  // regiment without an army shows 0.00.
  const double attrition = army ? double(army->GetAttrition(army->GetLocation())) * 100.0 : 0.0;
  row("BINFO_ATTRITION", PercentText(attrition, 2).c_str(), 205);
  std::snprintf(text, sizeof text, "%.2f$", double(regiment->GetUpkeep()));
  row("BINFO_UPKEEP", text, 218);
  row("BINFO_MORALE", PercentText(double(regiment->GetMorale()) * 100.0, 1).c_str(), 231);

  // Taken once before the loop, so the seven rows show counts from the same composition.
  const CMilitaryComposition strength = regiment->GetStrength();
  for (int32_t t = 0; t < 7; ++t) {
    const int32_t top = TroopRowTop(y, t);
    troopIcons_[t]->SetPosition(32, top);
    troopIcons_[t]->Draw(0);
    plain->DrawText(TroopTypeName(t), 52, top + 2, frame, white);
    plain->DrawText(EquipmentText(*regiment, t).c_str(), 52, top + 18, frame, Beige());
    const std::array<std::string, 3> figures = TroopFigures(*regiment, strength, t);
    // The figures stand at x 140, 168 and 196 in the order TroopFigures returns them, which must
    // match the attack, defence and strength icons above.
    for (int32_t i = 0; i < 3; ++i) bold->DrawTextShadowed(figures[i].c_str(), 140 + 28 * i, top, frame, white);
  }
  // BACK stands above the minimap's map-mode tabs, which would take its clicks lower down; the leaf goes
  // under the buttons.
  leaf.Draw(0);
  // Centres the button on the column 170 right of the panel's x: one 80 wide starts at 130.
  disband_->SetPosition(GetX() + 170 - disband_->GetWidth() / 2, y + 540);
  disband_->Draw(layer);
  back_->SetPosition(GetX() + (GetWidth() - back_->GetWidth()) / 2, y + BackButtonY);
  back_->Draw(layer);
  return 0;
}

int CRegimentPanel::HandleEvent(CQZEvent& event) {
  CPanelOwner* owner = GetOwner();
  int answer = 0;
  if (CDivision* regiment = GetRegiment(); regiment && owner) {
    // Leader box, disband and back get the event in turn, and a non-zero answer stops it before
    // the next; the base panel comes last.
    if (leader_) answer = leader_->HandleEvent(event);
    if (!answer) {
      answer = disband_->HandleEvent(event);
      // The return follows at once, so the regiment is not touched again after the owner has been
      // asked to confirm.
      if (disband_->clicked) {
        owner->ConfirmDisband(1);
        return answer;
      }
    }
    if (!answer) {
      answer = back_->HandleEvent(event);
      // An existing selection is kept. When it is empty the regiment's army is selected before
      // ShowPanel, so the army panel opens with an army to show.
      if (back_->clicked) {
        // A regiment outside any army leaves nothing to select.
        if (owner->GetSelection().IsEmpty() && regiment->unit) owner->SelectUnit(regiment->unit);
        owner->ShowPanel(CPanelOwner::ArmyPanel, 1);
        return answer;
      }
    }
    if (!answer) answer = CInfoPanel::HandleEvent(event);
  } else {
    answer = CInfoPanel::HandleEvent(event);
  }
  // Resolved anew, because handling the event may have removed the regiment and the pointer taken
  // above would not tell.
  if (!GetRegiment() && owner) owner->ShowPanel(CPanelOwner::PlainPanel, 1);
  return answer;
}

// Tests the icons where Draw last put them; the first match wins.
int32_t CRegimentPanel::TroopIconAt(int32_t x, int32_t y) const {
  for (int32_t t = 0; t < 7; ++t)
    if (troopIcons_[t]->HitTest(x, y)) return t;
  return -1;
}

std::string CRegimentPanel::RolloverText(int32_t x, int32_t y) {
  CDivision* regiment = GetRegiment();
  if (!regiment) return {};
  if (const int32_t type = TroopIconAt(x, y); type >= 0) return TroopTypeName(type);
  // A point on the leader's box ends the search even when the regiment has no leader, and the text
  // is then empty.
  if (leader_ && leader_->HitTest(x, y)) {
    CCharacter* leader = regiment->GetLeader();
    return leader ? leader->FormatInfoText() : std::string();
  }
  if (attackIcon_->HitTest(x, y)) return TextDatabase().GetText("ATTACK_VALUE");
  if (defenceIcon_->HitTest(x, y)) return TextDatabase().GetText("DEFENCE_VALUE");
  if (strengthIcon_->HitTest(x, y)) return TextDatabase().GetText("STRENGTH_VALUE");
  if (disband_->HitTest(x, y)) return TextDatabase().GetText("DISBAND_IRO");
  return {};
}

// Covers the troop types and the three value icons; the leader and the disband button have a text
// in RolloverText alone.
std::string CRegimentPanel::SecondRolloverText(int32_t x, int32_t y) {
  if (!GetRegiment()) return {};
  if (const int32_t type = TroopIconAt(x, y); type >= 0) return TroopTypeDescription(type);
  if (attackIcon_->HitTest(x, y)) return TextDatabase().GetText("ATTACK_VALUE_DRO");
  if (defenceIcon_->HitTest(x, y)) return TextDatabase().GetText("DEFENCE_VALUE_DRO");
  if (strengthIcon_->HitTest(x, y)) return TextDatabase().GetText("STRENGTH_VALUE_DRO");
  return {};
}
