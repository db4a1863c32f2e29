/*
 * Builds, draws and reads the candidate lists from which an action's view takes its title or
 * character, and asks for approval once the choice is complete. An event goes to the visible list
 * first, which may change its selected row; the handler then reads the selection back and, if
 * CanPerform agrees, passes the approval text to CActionsWindow. The lists are the only store of
 * the choice: rows keep object ids that are resolved at each reading. The actions have no list
 * until NewTitles or StartOver makes one, so the helpers that take a list pointer accept null.
 */
#include "ui/action_choices.h"

#include "character/character.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/de_jure.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "map/province.h"
#include "ui/actions_window.h"

std::unique_ptr<CScrollList> NewChoiceList(int32_t visibleHeight) {
  return std::make_unique<CScrollList>(ChoiceListWidth, visibleHeight, false, 0);
}

CTitle* ChosenTitle(const CScrollList* list) {
  // The cast gives null both for no selection and for a row of another type, so either reads as no
  // choice.
  const auto* row = list ? dynamic_cast<const CTitleRow*>(list->selected) : nullptr;
  return row ? CTitle::FromObjectId(row->GetTitle()) : nullptr;
}

CCharacter* ChosenCharacter(const CScrollList* list) {
  const auto* label = list ? dynamic_cast<const CCharacterLabel*>(list->selected) : nullptr;
  return label ? CCharacter::FromObjectId(label->character) : nullptr;
}

CTextWidget* WidgetUnder(const CScrollList* list, int32_t x, int32_t y) {
  // The box is tested before its rows because rows scrolled out of it still have a position. The
  // row bounds are half open: a row at y 100 with height 20 covers 100 to 119, so adjoining rows
  // never both match.
  if (!list || !list->HitTest(x, y)) return nullptr;
  for (auto* node = list->GetHeadNode(); node; node = node->next) {
    CTextWidget* widget = node->element;
    if (widget && x >= widget->x && y >= widget->y && x < widget->x + widget->GetWidth() &&
        y < widget->y + widget->GetHeight())
      return widget;
  }
  return nullptr;
}

CTitle* TitleUnder(const CScrollList* list, int32_t x, int32_t y) {
  const auto* row = dynamic_cast<const CTitleRow*>(WidgetUnder(list, x, y));
  return row ? CTitle::FromObjectId(row->GetTitle()) : nullptr;
}

CCharacter* CharacterUnder(const CScrollList* list, int32_t x, int32_t y) {
  const auto* label = dynamic_cast<const CCharacterLabel*>(WidgetUnder(list, x, y));
  return label ? CCharacter::FromObjectId(label->character) : nullptr;
}

int32_t AddTitleRows(CScrollList& list, const CCharacter& holder, CTitleRow::Kind kind,
                     const std::function<bool(const CTitle&)>& keep) {
  int32_t added = 0;
  for (auto it = holder.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CTitle* title = it.GetElement();
    // An empty keep takes every title; it is tested first because calling an empty std::function
    // throws.
    if (!title || (keep && !keep(*title))) continue;
    list.AddTail(new CTitleRow(*title, &holder, kind));
    ++added;
  }
  list.ScrollToTop();
  return added;
}

void DrawChoiceList(CScrollList* list, int32_t x, int32_t y, int32_t layer) {
  if (!list) return;
  list->SetPosition(x, y);
  list->Draw(layer);
}

int OfferToList(CScrollList* list, CQZEvent& event) { return list ? list->HandleEvent(event) : 0; }

std::string ThresholdLine(const char* prefix, int32_t held, int32_t total) {
  const std::string key = prefix;
  // Multiplying both sides avoids the rounding of an integer division. 2 of 3 gives 200 against
  // 198 and takes _IRO2; 1 of 2 gives 100 against 132 and takes _IRO1. A total of 0 compares 0
  // with 0 and takes _IRO2.
  if (100 * held < 66 * total) return FormatPattern(TextDatabase().GetText((key + "_IRO1").c_str()), {66, held, total});
  return FormatPattern(TextDatabase().GetText((key + "_IRO2").c_str()), {held, total});
}

std::string DeJureList(const CTitle& title, const CCharacter& ruler, int32_t& held, int32_t& total) {
  std::string text;
  // The counts start from zero whatever the caller passed in. The text keeps the ", " after its
  // last name.
  held = total = 0;
  const std::string yes = FormatPattern(" (%s)", {TextDatabase().GetText("YES")});
  for (const CProvince* p : DeJureProvinces(title.GetId())) {
    const bool rules = p->IsRuledBy(&ruler);
    ++total;
    held += rules ? 1 : 0;
    text += FormatPattern("%s%s, ", {p->GetName(), rules ? yes : std::string()});
  }
  return text;
}

CTitleChoiceAction::CTitleChoiceAction(const char* name, const char* icon, CPoint listOffset)
    : CCharacterAction(name, icon, Plate), listOffset_(listOffset) {}

CTitleChoiceAction::~CTitleChoiceAction() = default;

CScrollList& CTitleChoiceAction::NewTitles() {
  // The old list is destroyed here, and the choice with it, so a pointer taken from GetTitles
  // earlier must not be used afterwards.
  titles_ = NewChoiceList();
  return *titles_;
}

int32_t CTitleChoiceAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  DrawChoiceList(titles_.get(), at.x + listOffset_.x, at.y + listOffset_.y, layer);
  return 0;
}

int CTitleChoiceAction::HandleEvent(CQZEvent& event) {
  const int answer = OfferToList(titles_.get(), event);
  // This runs at every event, not just at the click that chose the title. IsApprovalShown keeps it
  // from opening the approval again while one stands; a title still selected after the approval
  // closes asks again at the next event.
  if (const CTitle* title = GetChosenTitle(); title && !CActionsWindow::IsApprovalShown() && CanPerform())
    CActionsWindow::ShowApproval(ApprovalText(*title));
  return answer;
}

CCharacterTitleAction::CCharacterTitleAction(const char* name, const char* icon)
    : CCharacterAction(name, icon, Plate) {}

CCharacterTitleAction::~CCharacterTitleAction() = default;

void CCharacterTitleAction::StartOver() {
  choosingCharacter_ = true;
  // Both lists are replaced together, so a title chosen for one character cannot be paired with
  // the next.
  characters_ = NewChoiceList();
  titles_ = NewChoiceList();
}

int32_t CCharacterTitleAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  DrawChoiceList(StageList(), at.x + 4, at.y + 340, layer);
  return 0;
}

int CCharacterTitleAction::HandleEvent(CQZEvent& event) {
  // The stage's list is fetched before the flag below can change, so the click that chooses the
  // character is not offered to the title list as well.
  const int answer = OfferToList(StageList(), event);
  const CCharacter* character = GetChosenCharacter();
  // Only StartOver sets the flag back. The character list is no longer drawn or offered events,
  // but it stays alive because its selection is still half of the choice.
  if (character) choosingCharacter_ = false;
  const CTitle* title = GetChosenTitle();
  if (character && title && !CActionsWindow::IsApprovalShown() && CanPerform())
    CActionsWindow::ShowApproval(ApprovalText(*character, *title));
  return answer;
}
