#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/character_action.h"

class CCharacter;
class CCountry;
class CScrollList;
class CTitle;

// Asking a direct vassal to give one of his titles back: a request he answers.
class CRevokeTitleAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_revoketitle.bmp";

  CRevokeTitleAction();
  ~CRevokeTitleAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Sends nothing once the title can no longer be asked back.
  void Perform() override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  CScrollList* GetTitles() const { return titles_.get(); }

private:
  std::unique_ptr<CScrollList> titles_;
};

// Taking a duchy or kingdom of the viewed ruler in whose lands the player's ruler rules, for prestige.
class CUsurpTitleAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_usurp.bmp";

  CUsurpTitleAction();
  ~CUsurpTitleAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Logs and usurps nothing once the title can no longer be usurped.
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The tooltip of a title: the claim already held, or the share of its lands ruled and the cost.
  static std::string UsurpText(const CTitle& title, const CCharacter& ruler);
  CScrollList* GetTitles() const { return titles_.get(); }

private:
  // The viewed ruler's titles that may be listed: no counties, none the player's ruler has a claim on.
  static bool Usurpable(const CTitle& title, const CCharacter* ruler);

  std::unique_ptr<CScrollList> titles_;
};

// Fills the actions window's rows of revoking and usurping titles.
void FillRevokeUsurpSlots();
