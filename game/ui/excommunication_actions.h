#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/character_action.h"

class CCharacter;
class CCountry;
class CGraphicElement;
class CListBox;
class CScrollList;

// Asking the pope to excommunicate, or to absolve, someone of the viewed country. Both show the pope's
// portrait, name and score above the list of those who may be chosen; OK changes the traits at once.
class CPapalAction : public CCharacterAction {
public:
  static constexpr const char* PrestigeIcon = "gfx\\interface\\icon_prestige.bmp";
  static constexpr const char* PietyIcon = "gfx\\interface\\icon_piety.bmp";
  static constexpr const char* GoldIcon = "gfx\\interface\\icon_money.bmp";
  static constexpr int32_t ListHeight = 230, Portrait = 64;

  ~CPapalAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool IsAvailable() override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The viewed court in court order, then the viewed ruler when the court does not hold him.
  static std::vector<CCharacter*> PeopleOf(const CCountry& country);
  static CCharacter* Pope();
  static bool IsExcommunicated(const CCharacter& character);

  CScrollList* GetCandidates() const { return candidates_.get(); }
  CListBox* GetPopePortrait() const { return popePortrait_.get(); }
  CCharacter* GetChosen() const;

protected:
  CPapalAction(const char* nameKey, const char* icon, const char* availableKey, const char* unavailableKey);

  // Who makes the row available; who gets a label (the person and the viewed ruler given).
  virtual bool Passes(const CCharacter& person) const = 0;
  virtual bool Lists(const CCharacter& person, const CCharacter* viewedRuler) const = 0;
  virtual std::string ApprovalText(const CCharacter& chosen) const = 0;

private:
  const char* availableKey_;
  const char* unavailableKey_;
  std::unique_ptr<CListBox> popePortrait_;
  std::unique_ptr<CGraphicElement> prestigeIcon_;
  std::unique_ptr<CGraphicElement> pietyIcon_;
  std::unique_ptr<CGraphicElement> goldIcon_;
  std::unique_ptr<CScrollList> candidates_;
};

class CExcommunicateAction : public CPapalAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_excommunicate.bmp";

  CExcommunicateAction();
  bool CanPerform() override;
  // Nothing changes once the pope can no longer be asked (days may pass on an open approval).
  void Perform() override;
  // Over a label: the cost of excommunicating him against the pope's prestige, both cut to integers.
  std::string RolloverText(int32_t x, int32_t y) override;

protected:
  bool Passes(const CCharacter& person) const override { return !IsExcommunicated(person); }
  bool Lists(const CCharacter& person, const CCharacter* viewedRuler) const override {
    return &person == viewedRuler && !IsExcommunicated(person);
  }
  std::string ApprovalText(const CCharacter& chosen) const override;
};

class CRevokeExcommunicationAction : public CPapalAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_revoke_excommunication.bmp";

  CRevokeExcommunicationAction();
  bool CanPerform() override;
  void Perform() override;

protected:
  bool Passes(const CCharacter& person) const override { return IsExcommunicated(person); }
  bool Lists(const CCharacter& person, const CCharacter*) const override { return IsExcommunicated(person); }
  std::string ApprovalText(const CCharacter& chosen) const override;
};

// Fills the actions window's rows of both.
void FillExcommunicationSlots();
