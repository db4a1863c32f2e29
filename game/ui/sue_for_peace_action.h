#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/character_action.h"

class CCharacter;
class CCoatOfArmsWidget;
class CCountry;
class CGraphicElement;
class CHSlider;
class CPeaceTerms;
class CTextButton;
class CWar;

// One term of a peace offer: the vassalage (the null claim) or a claim one side holds on the other's
// title, set by clicks to lose, draw or win. Everything a click needs is taken when the row is made.
class CPeaceTermRow : public CTextWidget {
public:
  enum State : uint32_t { Lost = 0, Drawn = 1, Won = 2 };
  static constexpr int32_t Width = 212, Height = 58;
  static constexpr const char* Pictures[3] = {"gfx\\interface\\peaceresolution_lose.bmp",
                                              "gfx\\interface\\peaceresolution_draw.bmp",
                                              "gfx\\interface\\peaceresolution_win.bmp"};

  // ours: the claimant's realm is the player's top liege country. ownLevel and viewedLevel are the two
  // countries' tier levels; playerRuler the player's ruler, playerCountry his country.
  CPeaceTermRow(const CObjectId& claim, bool ours, int32_t ownLevel, int32_t viewedLevel,
                const CObjectId& playerRuler, uint32_t playerCountry);
  ~CPeaceTermRow() override;

  // The next state a click gives: the vassalage row goes between draw and submit (a lower player) or
  // enforce (a higher one); a claim row of the player's ruler draw, win, lose; any other draw, win.
  void Cycle();
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }

  bool IsVassalage() const { return claim.kind == 0 && claim.id == 0; }
  // The text the row shows for its state; empty for a claim that is gone.
  std::string GetText() const;

  CObjectId claim;
  uint32_t state = Drawn;
  bool ours = false;

private:
  int32_t ownLevel_;
  int32_t viewedLevel_;
  CObjectId playerRuler_;
  uint32_t playerCountry_;
  std::unique_ptr<CGraphicElement> pictures_[3];
};

// The terms of a peace offer, 200 pixels wide and 174 high: a click cycles the clicked row.
class CPeaceTermList : public CScrollList {
public:
  static constexpr int32_t ListWidth = 200, VisibleHeight = 174;

  CPeaceTermList();
  void SetSelected(CTextWidget* row) override;
};

// Suing the viewed country for peace: a gauge of the war's score, the terms that can be settled with
// their states, a tribute in gold on a slider (500 is none; above it the viewed country pays, below it the
// player), the offer's worth to the other side, and a send button that sends the offer as the player's
// sue-for-peace request. The button answers only while the terms may be sent (CanPerform).
class CSueForPeaceAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_peace.bmp";
  static constexpr const char* Overlay = "gfx\\interface\\warscore_overlay.bmp";
  static constexpr const char* Font = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* BigFont = "gfx\\fonts\\Lafayette30.bmp";
  static constexpr float NoTribute = 500.0f, TributeRange = 1000.0f;
  static constexpr float PietyNeeded = 25.0f;
  static constexpr int32_t ButtonCentreX = 124, ButtonTop = 600;

  CSueForPeaceAction();
  ~CSueForPeaceAction() override;

  // The slider's limits by both rulers' purses, the rows anew at draw, both coats of arms.
  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  // The send button (its click sends and answers 1), then the slider, then the terms.
  int HandleEvent(CQZEvent& event) override;
  // At war with the viewed country and no request pending to it.
  bool IsAvailable() override;
  // The terms as composed may be sent: see the source for the combinations refused.
  bool CanPerform() override;
  // The terms go to the viewed country as the player's peace offer, while the war lasts.
  void Perform() override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The terms of the rows in their states and the tribute; its war is null without a war.
  CPeaceTerms BuildTerms() const;
  // The tribute the slider stands for: positive is received, negative paid.
  float GetTribute() const;
  std::string TributeText() const;
  // The player's side's war score; 0 without a war.
  float GetOwnScore() const;

  CPeaceTermList* GetTerms() const { return terms_.get(); }
  CHSlider& GetSlider() const { return *slider_; }
  CTextButton& GetButton() const { return *button_; }
  CCoatOfArmsWidget* GetOwnArms() const { return ownArms_.get(); }
  CCoatOfArmsWidget* GetViewedArms() const { return viewedArms_.get(); }

private:
  std::unique_ptr<CGraphicElement> overlay_;
  std::unique_ptr<CCoatOfArmsWidget> ownArms_;
  std::unique_ptr<CCoatOfArmsWidget> viewedArms_;
  std::unique_ptr<CHSlider> slider_;
  std::unique_ptr<CPeaceTermList> terms_;
  std::unique_ptr<CTextButton> button_;
};

// Fills the actions window's row of sue for peace; the main interface's slot filling calls it.
void FillSueForPeaceSlots();
