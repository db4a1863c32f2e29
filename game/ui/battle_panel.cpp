/*
 * Shows the battle that the first selected army is fighting and keeps the sound of its phase
 * playing. Refresh stores the battle's id and builds portrait and regiment lists for both sides;
 * Draw and HandleEvent resolve the id again, and once it finds no battle, HandleEvent hands over
 * to a unit panel. DrawSide serves both sides with the same steps and picks lists, bar and
 * positions by its attacker flag. Regiment items also hold ids, and renew their withdrawn and
 * routed marks as events pass through the lists.
 */
#include "ui/battle_panel.h"

#include <algorithm>
#include <cstdio>

#include "app/shell_slots.h"
#include "app/static_fonts.h"
#include "character/portrait.h"
#include "core/text_database.h"
#include "gfx/DirectSound.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "map/map_view.h"
#include "military/combat.h"
#include "military/combat_side.h"
#include "military/military_composition.h"
#include "military/percent_bar.h"
#include "military/unit_list.h"
#include "ui/character_sheet.h"
#include "ui/panel_owner.h"
#include "ui/unit_panel_support.h"

namespace {

constexpr int32_t PhaseCount = 7;

// Null entries are skipped. The items are made from ids, so a regiment destroyed during the battle
// leaves an item that resolves to nothing, not a dangling pointer.
CListItems RegimentItems(CCombatSide& side) {
  CListItems items;
  for (CDivision* regiment : side.GetAllDivisions())
    if (regiment) items.push_back(std::make_unique<CBattleRegimentItem>(regiment->GetId()));
  return items;
}

// Callers check first that y lies within 334..452. The last line still falls in the seventh row,
// as (452 - 334) / 17 = 6. The lower check matters because division truncates toward zero: y 320
// would also give row 0.
int32_t TroopRowAt(int32_t y) {
  return std::min((y - CBattlePanel::TroopRowsTop) / CBattlePanel::TroopRowStep, int32_t(TroopMilitia));
}

}  // namespace

// --- Regiment items ---

CBattleRegimentItem::CBattleRegimentItem(const CObjectId& regiment) : regiment_(regiment) {
  // The portrait stays null when the regiment is gone or has no leader, and it is not made later,
  // so the other methods have to allow for that.
  if (CDivision* division = ResolveRegiment(regiment))
    if (CCharacter* leader = division->GetLeader()) portrait_ = std::make_unique<CPortraitWidget>(*leader);
}

CBattleRegimentItem::~CBattleRegimentItem() = default;

int CBattleRegimentItem::HandleEvent(CQZEvent& event) {
  CDivision* regiment = ResolveRegiment(regiment_);
  if (!regiment) return HandlerAnswer::Done;
  if (!portrait_) return HandlerAnswer::NotHandled;
  const int answer = portrait_->HandleEvent(event);
  // Shown on the sheet only while it is open: the click does not open it.
  if (portrait_->clicked)
    if (CCharacter* leader = portrait_->GetCharacter()) GetCharacterSheet()->ShowCharacter(*leader);
  // Both marks are set on each event, true or false, so a mark disappears again when the state
  // changes back.
  const uint32_t state = regiment->GetCombatState();
  portrait_->SetOverlay(CPortraitWidget::BattleWithdrawn, state == 1);
  portrait_->SetOverlay(CPortraitWidget::BattleRouted, state == CDivision::Routed);
  return answer;
}

// Null for an item without a portrait.
CGraphicElement* CBattleRegimentItem::GetElement() { return portrait_.get(); }

std::string CBattleRegimentItem::RolloverText(const CPoint&) {
  const CDivision* regiment = ResolveRegiment(regiment_);
  return regiment ? regiment->GetName() : std::string();
}

std::string CBattleRegimentItem::SecondRolloverText(const CPoint&) {
  CDivision* regiment = ResolveRegiment(regiment_);
  return regiment ? regiment->Describe() : std::string();
}

// --- The panel ---

CBattlePanel::CBattlePanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\battle_bground.bmp")),
      phases_(std::make_unique<CGraphicElement>("gfx\\interface\\battle_phases.bmp")),
      attackerBar_(std::make_unique<CPercentBar>(120, 18, 2)),
      defenderBar_(std::make_unique<CPercentBar>(120, 18, 2)) {
  phases_->SetFrameCount(PhaseCount);
  for (CPercentBar* bar : {attackerBar_.get(), defenderBar_.get()}) bar->SetClipRect(-1000, -1000, 1000, 1000);
}

CBattlePanel::~CBattlePanel() = default;

CCombat* CBattlePanel::GetBattle() const { return dynamic_cast<CCombat*>(FindDynamicObject(target_)); }

// Thousands are split off with a space and the rest is padded to three digits: 12045 gives "12
// 045", not "12 45". Only one group is split off, so a million reads "1000 000".
std::string CBattlePanel::MenText(int32_t men) {
  const char* total = TextDatabase().GetText("TOTALMEN");
  char text[160];
  if (men < 1000)
    std::snprintf(text, sizeof text, "%d %s", men, total);
  else
    std::snprintf(text, sizeof text, "%d %03d %s", men / 1000, men % 1000, total);
  return text;
}

// HandleEvent calls this for every event that finds a battle, so the test for a sound already
// playing is what keeps it from starting over each time. Without a sound device it does nothing.
void CBattlePanel::KeepPhaseSound(uint32_t phase) {
  CSoundDevice* sound = SoundDeviceSlot().get();
  if (!sound) return;
  for (uint32_t p = 0; p < uint32_t(PhaseCount); ++p)
    if (p != phase) sound->Stop(PhaseSounds[p]);
  if (phase < uint32_t(PhaseCount) && !sound->IsPlaying(PhaseSounds[phase])) sound->PlayDefault(PhaseSounds[phase]);
}

// If the first selected army is in no battle, target_ and the lists keep their earlier contents;
// the map steps at the end run either way. The positions given to the boxes are provisional, as
// DrawSide sets the real ones.
void CBattlePanel::Refresh() {
  CPanelOwner* owner = GetOwner();
  CUnit* first = owner ? owner->GetFirstSelected() : nullptr;
  if (CCombat* battle = first ? first->GetCombat() : nullptr) {
    // 1. - 4.
    target_ = battle->GetId();
    CCombatSide& attackers = battle->GetAttackers();
    CCombatSide& defenders = battle->GetDefenders();
    attackerCommander_ = PortraitBox(50, 120, 70, IdOf(attackers.GetLeadingCommander()), 1);
    // Draw and HandleEvent do not rebuild these lists, so they show the regiments each side had at
    // the last Refresh.
    attackerRegiments_ = std::make_unique<CListBox>(50, 190, 180, 40, RegimentItems(attackers), 2, false);
    defenderCommander_ = PortraitBox(150, 440, 70, IdOf(defenders.GetLeadingCommander()), 1);
    defenderRegiments_ = std::make_unique<CListBox>(100, 400, 180, 40, RegimentItems(defenders), 2, false);
    // 5.
    owner->SetPanelTitle(battle->GetBattleName().c_str());
  }
  // 6.
  CMapCamera::DeselectProvince();
  CMapCamera::InvalidateMap();
}

// The attacker fills the upper part of the panel and the defender the lower. Name, bar and men
// stack at top, top + 16 and top + 34, so at 186, 202 and 220 for the attacker. The list pointers
// are null until Refresh has found a battle.
void CBattlePanel::DrawSide(CCombatSide& side, bool attacker) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* bold = PanelFont(kFontProformaB12);
  CListBox* commander = GetCommanderList(attacker);
  CListBox* regiments = GetRegimentList(attacker);
  const int32_t left = attacker ? 100 : 20;
  const int32_t top = attacker ? 186 : 512;
  if (commander) {
    commander->SetPosition(attacker ? 24 : 160, attacker ? 182 : 502);
    commander->Draw(0);
  }
  if (regiments) {
    regiments->SetPosition(attacker ? 24 : 20, attacker ? 260 : 576);
    regiments->Draw(0);
  }
  if (attacker)
    bold->DrawText(TextDatabase().GetText("ATTACKER"), 12, 308, frame, 0);
  else
    bold->DrawTextRight(TextDatabase().GetText("DEFENDER"), 228, 474, frame, 0);
  // A side without commander shows no name.
  if (const CCharacter* leader = side.GetLeadingCommander()) bold->DrawText(leader->GetName(), left, top, frame, PanelWhite());
  CPercentBar& bar = attacker ? *attackerBar_ : *defenderBar_;
  // Average morale is a fraction and the bar takes percent: 0.75 becomes 75.
  bar.DrawColoured(Truncated(double(side.GetAverageMorale()) * 100.0), attacker ? 0 : 4);
  bar.SetPosition(left, top + 16);
  bar.Draw(CSprite::PanelLayer);
  bold->DrawText(MenText(Truncated(side.GetActiveMen())).c_str(), left, top + 34, frame, PanelWhite());
}

int32_t CBattlePanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  CCombat* battle = GetBattle();
  if (!battle) return 0;
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  background_->SetPosition(0, 70);
  background_->Draw(0);
  // Past the seventh phase (the battle is over) neither picture nor name.
  if (battle->GetPhase() < uint32_t(PhaseCount)) {
    phases_->SetFrame(int32_t(battle->GetPhase()));
    phases_->SetPosition(8, 80);
    phases_->Draw(0);
    PanelFont(kFontProforma12)->DrawTextCentred(battle->GetPhaseName(), 124, 155, frame, PanelWhite());
  }
  DrawSide(battle->GetAttackers(), true);
  DrawSide(battle->GetDefenders(), false);
  // Each side's total is taken once and kept for all rows of the table below.
  const CMilitaryComposition attackers = battle->GetAttackers().GetTotalComposition();
  const CMilitaryComposition defenders = battle->GetDefenders().GetTotalComposition();
  CFont* plain = PanelFont(kFontProforma12);
  // One row for each of the seven troop types, from y 334 to 436. PhaseCount serves as the bound
  // here as well, so changing the number of phases would also change the rows. Attackers end at x
  // 96 and defenders start at 132, which leaves the middle free.
  for (int32_t t = 0; t < PhaseCount; ++t) {
    const int32_t y = TroopRowsTop + TroopRowStep * t;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", double(attackers.GetValue(t)));
    plain->DrawTextRightShadowed(text, 96, y, frame, 0xFFFF);
    std::snprintf(text, sizeof text, "%.0f", double(defenders.GetValue(t)));
    plain->DrawTextShadowed(text, 132, y, frame, 0xFFFF);
  }
  return 0;
}

// A move order takes the event before anything else. When the battle has gone, another unit panel
// is requested, and the base panel still gets the event.
int CBattlePanel::HandleEvent(CQZEvent& event) {
  CPanelOwner* owner = GetOwner();
  if (!owner) return 0;
  // 1.
  if (const int moved = owner->IssueMoveOrder(event)) return moved;
  // 2.
  CCombat* battle = GetBattle();
  if (!battle) {
    owner->ShowUnitPanel(1);
    return CInfoPanel::HandleEvent(event);
  }
  // 3.
  for (CListBox* list : {attackerRegiments_.get(), defenderRegiments_.get()})
    if (list) list->HandleEvent(event);
  KeepPhaseSound(battle->GetPhase());
  for (CListBox* list : {attackerCommander_.get(), defenderCommander_.get()})
    if (list) list->HandleEvent(event);
  return CInfoPanel::HandleEvent(event);
}

std::string CBattlePanel::RolloverText(int32_t x, int32_t y) {
  if (GetBattle())
    for (CListBox* list : {attackerRegiments_.get(), defenderRegiments_.get()})
      if (list && list->HitTest(x, y)) return list->RolloverText({x, y});
  // Only y is tested, so the whole width of a row answers, and the troop names are given even when
  // the battle no longer resolves.
  if (y >= TroopRowsTop && y <= 452) return TroopTypeName(TroopRowAt(y));
  return {};
}

// Searches the same areas in the same order as RolloverText, so that both texts speak of the same
// thing.
std::string CBattlePanel::SecondRolloverText(int32_t x, int32_t y) {
  if (GetBattle())
    for (CListBox* list : {attackerRegiments_.get(), defenderRegiments_.get()})
      if (list && list->HitTest(x, y)) return list->SecondRolloverText({x, y});
  if (y >= TroopRowsTop && y <= 452) return TroopTypeDescription(TroopRowAt(y));
  return {};
}
