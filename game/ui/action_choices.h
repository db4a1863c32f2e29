#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/point.h"
#include "ui/action_list.h"
#include "ui/character_action.h"

class CCharacter;
class CQZEvent;
class CScrollList;
class CTextWidget;
class CTitle;

// What the title, church and gift actions share: their 200-pixel candidate lists, the choice a list
// holds, the widget under the pointer, and the de jure tooltip lines of claiming and usurping.

inline constexpr int32_t ChoiceListWidth = 200;
inline constexpr int32_t ChoiceListHeight = 250;

std::unique_ptr<CScrollList> NewChoiceList(int32_t visibleHeight = ChoiceListHeight);

// The title of the list's chosen row; null when none is chosen or its id no longer resolves.
CTitle* ChosenTitle(const CScrollList* list);
// The character of the list's chosen label; null when none is chosen or the character is gone.
CCharacter* ChosenCharacter(const CScrollList* list);
// The row of the list under the point (screen coordinates), or null.
CTextWidget* WidgetUnder(const CScrollList* list, int32_t x, int32_t y);
CTitle* TitleUnder(const CScrollList* list, int32_t x, int32_t y);
CCharacter* CharacterUnder(const CScrollList* list, int32_t x, int32_t y);

// One title row per title of the character, in the order of his title list, shown as he holds it;
// keep picks which. Answers how many were added.
int32_t AddTitleRows(CScrollList& list, const CCharacter& holder, CTitleRow::Kind kind,
                     const std::function<bool(const CTitle&)>& keep);

// Places the list and draws it; nothing without a list.
void DrawChoiceList(CScrollList* list, int32_t x, int32_t y, int32_t layer);
// The list's answer to the event; 0 without a list.
int OfferToList(CScrollList* list, CQZEvent& event);

// The threshold line of a title's de jure lands, prefix "CLAIM" or "USURP": _IRO1 with (66, held,
// total) while held is below 66 %, else _IRO2 with (held, total).
std::string ThresholdLine(const char* prefix, int32_t held, int32_t total);
// Each de jure province of the title as "name (Yes), " when the character rules it, else "name, ".
// Counts them into held and total.
std::string DeJureList(const CTitle& title, const CCharacter& ruler, int32_t& held, int32_t& total);

// An action whose view is one list of titles: the plate, then the list; a chosen title that passes
// CanPerform shows the approval with the action's text for it.
class CTitleChoiceAction : public CCharacterAction {
public:
  ~CTitleChoiceAction() override;

  int32_t Draw(const CPoint& at, int32_t layer) override;
  // The list first, then the approval; answers the list's answer.
  int HandleEvent(CQZEvent& event) override;

  CScrollList* GetTitles() const { return titles_.get(); }

protected:
  // The list is drawn at the given offset from the view's corner.
  CTitleChoiceAction(const char* name, const char* icon, CPoint listOffset);

  virtual std::string ApprovalText(const CTitle& title) const = 0;
  CTitle* GetChosenTitle() const { return ChosenTitle(titles_.get()); }
  // A new empty list, which OnSelect fills.
  CScrollList& NewTitles();

private:
  CPoint listOffset_;
  std::unique_ptr<CScrollList> titles_;
};

// An action whose view chooses a character, then a title: the character list until a character is
// chosen, the title list from then on; both chosen and passing CanPerform, the approval with the action's
// text for the pair. OnSelect starts over with the character.
class CCharacterTitleAction : public CCharacterAction {
public:
  ~CCharacterTitleAction() override;

  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;

  bool IsChoosingCharacter() const { return choosingCharacter_; }
  CScrollList* GetCharacters() const { return characters_.get(); }
  CScrollList* GetTitles() const { return titles_.get(); }

protected:
  CCharacterTitleAction(const char* name, const char* icon);

  virtual std::string ApprovalText(const CCharacter& character, const CTitle& title) const = 0;
  CCharacter* GetChosenCharacter() const { return ChosenCharacter(characters_.get()); }
  CTitle* GetChosenTitle() const { return ChosenTitle(titles_.get()); }
  // Back to the character stage with both lists new and empty, for OnSelect to fill.
  void StartOver();

private:
  CScrollList* StageList() const { return choosingCharacter_ ? characters_.get() : titles_.get(); }

  bool choosingCharacter_ = true;
  std::unique_ptr<CScrollList> characters_;
  std::unique_ptr<CScrollList> titles_;
};
