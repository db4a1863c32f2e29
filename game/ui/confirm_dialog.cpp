/*
 * Asks the player to confirm an order in a centred box and carries it out when OK is clicked. The
 * base class lays out and draws the box and reads the two buttons, while the derived classes
 * supply the question and the order. Build must run after construction, since it calls the derived
 * GetQuestionText; until then Draw and HandleEvent do nothing. Provinces and units are kept as ids
 * and looked up again when the question is formed or the order runs, because the game may change
 * while the box is open. FillConfirmDialogSlots gives the main interface the functions that return
 * boxes already built.
 */
#include "ui/confirm_dialog.h"

#include <algorithm>

#include "app/static_fonts.h"
#include "character/character.h"
#include "core/date.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "gfx/window.h"
#include "map/improvement.h"
#include "map/path_search.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/main_interface.h"

namespace {

constexpr int32_t QuestionWidth = 288;
constexpr int32_t TileSize = 16;

// Gives null for 0 and for ids above MaxProvinceId. A negative number cast to unsigned becomes
// very large and so ends as null too.
CProvince* ProvinceById(uint32_t id) {
  return id >= 1 && id <= uint32_t(MaxProvinceId) ? GetProvince(int32_t(id)) : nullptr;
}

}  // namespace

// --- The box ---

CConfirmDialog::CConfirmDialog(CCountry* owner) : owner_(owner) {}

CConfirmDialog::~CConfirmDialog() = default;

void CConfirmDialog::Build() {
  CFont* bold = CFontRegistry::GetFont(kFontProformaB12);
  // 1., 2.
  x_ = CDisplayManager::GetScreenWidth() / 2 - Width / 2;
  // The list gets a height of 1000 as room for the text to wrap; the content height it reports
  // afterwards decides how tall the box becomes.
  auto question = std::make_unique<CScrollList>(QuestionWidth, 1000, false, 0);
  const std::string text = GetQuestionText();
  question->AddTextWithColour(text.c_str(), White());
  // The 120 rows are 50 above the question and 70 below it. With a question 40 high the box asks
  // for 160: the text fills 50 to 90, the two closing lines stand at 100 and 114, and the buttons
  // at 130.
  boxHeight_ = question->GetContentHeight() + 120;
  // 3. Placed here, outside the screen root's windows: never dragged.
  box_ = std::make_unique<CWindow>(nullptr, Width, boxHeight_, TileSize);
  // 4.
  CDrawImage* surface = box_->GetSurface();
  // The question is painted once into the box's own surface, so its position is relative to the
  // box and the list can be dropped right after drawing.
  question->SetTarget(surface);
  question->SetPosition(16, 50);
  question->Draw(0);
  question.reset();
  // 5.
  y_ = CDisplayManager::GetScreenHeight() / 2 - boxHeight_ / 2;
  box_->SetPosition(x_, y_);
  // 6.
  if (CFont* title = CFontRegistry::GetFont(kFontLafayette36))
    title->DrawTextCentredShadowed(TextDatabase().GetText("DWMLORD"), Width / 2, 18, surface, 0xFFFF);
  if (bold) {
    bold->DrawTextCentredShadowed(TextDatabase().GetText("DWAREYOUSURE1"), Width / 2, boxHeight_ - 60, surface, 0xFFFF);
    bold->DrawTextCentredShadowed(TextDatabase().GetText("DWAREYOUSURE2"), Width / 2, boxHeight_ - 46, surface, 0xFFFF);
  }
  // 7.
  ok_ = std::make_unique<CTextButton>(TextDatabase().GetText("OK"), bold, 0);
  ok_->hotkey = OkHotkey;
  cancel_ = std::make_unique<CTextButton>(TextDatabase().GetText("CANCEL"), bold, 0);
  cancel_->hotkey = CancelHotkey;
  // The buttons are not part of the surface but are drawn over it in each Draw, so they need
  // screen coordinates. Their centres lie at 240 and 80, three quarters and one quarter of the
  // width of 320.
  const int32_t top = y_ + boxHeight_ - 30;
  ok_->SetPosition(x_ + 240 - ok_->GetWidth() / 2, top);
  cancel_->SetPosition(x_ + 80 - cancel_->GetWidth() / 2, top);
}

int CConfirmDialog::HandleEvent(CQZEvent& event) {
  if (!ok_ || !cancel_) return HandlerAnswer::NotHandled;
  // OK sees the event first. Its click runs the order before Done is returned, because the box may
  // be deleted on that answer. Any other non-zero answer from OK keeps the event from CANCEL.
  const int okAnswer = ok_->HandleEvent(event);
  if (ok_->clicked) {
    Execute();
    return HandlerAnswer::Done;
  }
  if (okAnswer) return okAnswer;
  const int cancelAnswer = cancel_->HandleEvent(event);
  if (cancel_->clicked) return HandlerAnswer::Done;
  return cancelAnswer;
}

int32_t CConfirmDialog::Draw(int32_t) {
  if (!box_) return 0;
  // The buttons must follow the box, which would otherwise cover them.
  box_->GetSurface()->Blit(x_, y_, CDisplayManager::GetFrameImage());
  ok_->Draw(0);
  cancel_->Draw(0);
  return 0;
}

// --- Disbanding ---

CDisbandConfirmDialog::CDisbandConfirmDialog(std::string question, int32_t mode, CMainInterface& mainInterface)
    : CConfirmDialog(&mainInterface), question_(std::move(question)), mode_(mode), mainInterface_(&mainInterface) {}

void CDisbandConfirmDialog::Execute() { mainInterface_->ExecuteDisband(mode_); }

// --- Cancelling a construction ---

CConstructionCancelDialog::CConstructionCancelDialog(CCountry* owner, CProvince& province)
    : CConfirmDialog(owner), province_(uint32_t(province.GetId())) {}

std::string CConstructionCancelDialog::GetQuestionText() {
  // Looked up when the question is asked: if the province is not constructing, the pattern is
  // filled with an empty name.
  const CProvince* province = ProvinceById(province_);
  const CImprovement* building =
      province && province->IsConstructing() ? GetImprovement(province->GetUnderConstruction()) : nullptr;
  return FormatPattern(TextDatabase().GetText("CONFIRMCANCELBUILDING"), {building ? building->GetName() : ""});
}

void CConstructionCancelDialog::Execute() {
  CProvince* province = ProvinceById(province_);
  if (province && GetOwnerCountry()) GetOwnerCountry()->IssueCancelProvinceImprovement(*province);
}

// --- Moving over sea ---

float CNavalTransportDialog::Price(CCountry* owner, const CUnitList& units, CProvince& destination) {
  // For 5,000 men the base is 20 gold; over a way of 4 provinces it is 80, and with the factor for
  // another faith 400. For 100 men the sum of 0.4 is raised to 1 before the way is counted.
  float men = 0.0f;
  CUnit* first = nullptr;
  for (auto it = units.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    if (!unit) continue;
    if (!first) first = unit;
    men += unit->GetTotalMen();
  }
  float price = std::max(men * 0.004f, 1.0f);
  // The way is measured from the first unit's location alone, whatever the places of the others.
  // Without a unit, a location or a path the steps are 0, and so is the price, since the minimum
  // of 1 was applied earlier.
  CLandPathSearch search;
  CProvince* start = first ? first->GetLocation() : nullptr;
  const int32_t steps = start && search.FindPath(first, start, &destination) ? search.Count() : 0;
  price *= float(steps);
  const CCountry* lord = destination.GetOwner();
  const CCharacter* theirs = lord ? lord->GetRuler() : nullptr;
  const CCharacter* ours = owner ? owner->GetRuler() : nullptr;
  // A missing ruler on either side is taken to share the faith.
  if (theirs && ours && ours->IsOfOtherFaith(*theirs)) {
    // Both hooks may be unset: that counts as no crusade and as target 0, which yields no province
    // and therefore no region to match.
    const CCountryHooks& hooks = CountryHooks();
    const bool crusade = hooks.crusadeActive && hooks.crusadeActive();
    const int32_t target = hooks.crusadeTarget ? hooks.crusadeTarget() : 0;
    const CProvince* targetProvince = ProvinceById(uint32_t(target));
    const bool inTargetRegion = targetProvince && targetProvince->GetRegion() == destination.GetRegion();
    if (!crusade && !inTargetRegion) price *= 5.0f;
  }
  return price;
}

CNavalTransportDialog::CNavalTransportDialog(CCountry* owner, const CUnitList& units, CProvince& destination,
                                             uint8_t moveFlag)
    : CConfirmDialog(owner),
      destination_(uint32_t(destination.GetId())),
      price_(Price(owner, units, destination)),
      moveFlag_(moveFlag) {
  // Ids are kept instead of the list, since the selection may change or a unit may vanish before
  // the player answers. The price was fixed above from the same list, so the sum shown in the
  // question is the sum paid.
  for (auto it = units.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()) units_.push_back(it.GetElement()->GetId());
}

std::string CNavalTransportDialog::GetQuestionText() {
  const CProvince* destination = ProvinceById(destination_);
  return FormatPattern(TextDatabase().GetText("CONFIRMNAVALTRA"),
                       {destination ? destination->GetName() : "", double(price_)});
}

void CNavalTransportDialog::Execute() {
  // 1.
  CUnitList survivors;
  // An id that finds no object, or one that is not a unit, is dropped here; the cast of a null
  // pointer gives null.
  for (const CObjectId& id : units_)
    if (auto* unit = dynamic_cast<CUnit*>(FindDynamicObject(id))) survivors.Select(unit);
  // 2.
  if (!survivors.IsEmpty()) survivors.AddDestination(destination_, EventHooks().Today(), moveFlag_);
  // 3. Paid also when no army is left to sail; an owner without ruler has nobody to pay.
  if (CCharacter* ruler = GetOwnerCountry() ? GetOwnerCountry()->GetRuler() : nullptr)
    SendEvent(std::make_unique<CCharacterValueEvent>(_CQZEVT_GOLD_, CharacterReceiverId, -price_, ruler->GetId()));
  // 4.
  survivors.ClearSelection();
}

// --- Slots ---

void FillConfirmDialogSlots() {
  CMainInterfaceHooks& hooks = MainInterfaceHooks();
  // The text is formed by the caller and moved into the box; the mode is handed back unchanged to
  // ExecuteDisband on OK. Ownership of the finished box passes to the caller.
  hooks.makeDisbandConfirmation = [](CMainInterface& mi, const std::string& text,
                                     int32_t mode) -> std::unique_ptr<CDrawable> {
    auto dialog = std::make_unique<CDisbandConfirmDialog>(text, mode, mi);
    dialog->Build();
    return dialog;
  };
  // Gives null for an unknown province id, so the caller must be ready to get no box.
  hooks.makeNavalConfirmation = [](CMainInterface& mi, uint32_t province,
                                   bool queued) -> std::unique_ptr<CDrawable> {
    CProvince* destination = ProvinceById(province);
    if (!destination) return nullptr;
    // The flag of the direct order: a queued order adds to the way, another replaces it.
    auto dialog = std::make_unique<CNavalTransportDialog>(&mi, mi.GetSelection(), *destination, queued ? 0 : 1);
    dialog->Build();
    return dialog;
  };
}
