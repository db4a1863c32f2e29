#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/character_action.h"

class CCharacter;
class CScrollList;
class CTitle;

// Creating a vacant duchy or kingdom in whose lands the player's ruler rules. The list holds every such
// title once; the tooltip over a title counts its de jure provinces and tells what claiming costs.
class CClaimTitleAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_claimtitle.bmp";

  CClaimTitleAction();
  ~CClaimTitleAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Logs and claims nothing once the title can no longer be claimed (days pass on an open approval).
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The vacant duchies and kingdoms of the provinces the ruler rules, each once, in province order
  // (a province's duchy before its kingdom); never title 0 or NONE's.
  static std::vector<CTitle*> VacantTitlesOf(const CCharacter& ruler);
  // The tooltip of a title of the list, for the ruler who would claim it.
  static std::string ClaimText(const CTitle& title, const CCharacter& ruler);
  CScrollList* GetTitles() const { return titles_.get(); }

private:
  std::unique_ptr<CScrollList> titles_;
};

// Paying prestige for a claim on one of the viewed ruler's titles.
class CGrabTitleAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_grab.bmp";

  CGrabTitleAction();
  ~CGrabTitleAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool CanPerform() override;
  bool IsAvailable() override { return true; }
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The tooltip of a title: the claim already held, or the cost against the ruler's prestige.
  std::string CostText(const CTitle& title) const;
  CScrollList* GetTitles() const { return titles_.get(); }

private:
  std::unique_ptr<CScrollList> titles_;
};

// Giving one of the player's ruler's titles to a courtier, or to the ruler of the viewed vassal realm:
// first the recipient, then the title.
class CGrantTitleAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_vassalize.bmp";

  CGrantTitleAction();
  ~CGrantTitleAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool CanPerform() override;
  bool IsAvailable() override;
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  bool IsChoosingRecipient() const { return choosingRecipient_; }
  CScrollList* GetRecipients() const { return recipients_.get(); }
  CScrollList* GetTitles() const { return titles_.get(); }

private:
  CScrollList* StageList() const { return choosingRecipient_ ? recipients_.get() : titles_.get(); }

  bool choosingRecipient_ = true;
  std::unique_ptr<CScrollList> recipients_;
  std::unique_ptr<CScrollList> titles_;
};

// Fills the actions window's rows of claiming, grabbing and granting titles.
void FillTitleActionSlots();
