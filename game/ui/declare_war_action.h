#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/character_action.h"

class CCharacter;
class CCountry;
class CListBox;
class CTextButton;

// Declaring war on the viewed country. It has no approval: its view is the war information box, which
// estimates both sides' men, lists the claims each side holds on the other (or, against another faith,
// says that none are needed), prices the breaking of a truce, and carries its own button, which
// declares the war at once and shows the actions window again.
class CDeclareWarAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_war.bmp";
  static constexpr const char* WarPlate = "gfx\\interface\\action_plate_war.bmp";
  static constexpr const char* Font = "gfx\\fonts\\proforma12.bmp";
  // The claim boxes' size; their title items' arms at a quarter of their size.
  static constexpr int32_t ClaimBoxWidth = 184;
  static constexpr int32_t ClaimBoxHeight = 36;
  static constexpr int32_t ClaimZoom = 2;
  // The texts' boxes.
  static constexpr int32_t BoxWidth = 218;
  static constexpr int32_t BoxHeight = 126;
  // The view's places, from the plate's corner moved by (4, 10).
  static constexpr CPoint ViewOffset{4, 10};
  static constexpr CPoint StrengthAt{16, 330};
  static constexpr CPoint OurClaimsLabelAt{16, 384};
  static constexpr CPoint OurClaimsAt{16, 404};
  static constexpr CPoint TheirClaimsLabelAt{16, 464};
  static constexpr CPoint TheirClaimsAt{16, 484};
  static constexpr CPoint FaithAt{16, 420};
  static constexpr CPoint TruceAt{16, 510};
  // The button's centre x and top on the screen.
  static constexpr int32_t ButtonCentreX = 124;
  static constexpr int32_t ButtonTop = 620;

  CDeclareWarAction();
  ~CDeclareWarAction() override;

  // Both claim boxes anew for the viewed country.
  void OnSelect() override;
  // The plate, then the war information view. Answers 0.
  int32_t Draw(const CPoint& at, int32_t layer) override;
  // The button, enabled only while war may be declared; its click declares war and answers 1.
  int HandleEvent(CQZEvent& event) override;
  // The player has a cause for war against the viewed country.
  bool IsAvailable() override;
  // The declaration of war on the viewed country, then the actions window again without history.
  void Perform() override;
  // The title under the point in the claim boxes, while they are shown.
  std::string RolloverText(int32_t x, int32_t y) override;
  // Why war may, or may not, be declared: the first cause that applies.
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // --- The view's parts ---
  // Null until the first OnSelect.
  CListBox* GetOurClaims() const { return ourClaims_.get(); }
  CListBox* GetTheirClaims() const { return theirClaims_.get(); }
  CTextButton& GetButton() const { return *button_; }

  // The men each side could field: its units and the free levies of its provinces.
  struct Strengths {
    int32_t ours = 0;
    int32_t theirs = 0;
  };
  Strengths EstimateStrengths() const;
  // The texts the view shows: the strengths (WARINFO), the claims' header (OURCLAIMS), and the price of
  // the truce (IW_TRUCE_BREAK_COST), empty while the rulers have none.
  std::string StrengthText() const;
  std::string OurClaimsHeader() const;
  std::string TruceText() const;
  // The two rulers are of other faiths: no claims are needed, and none are shown.
  bool AreFaithEnemies() const;

private:
  // The player's country and the viewed one, with their rulers; any may be null.
  struct Parties {
    CCountry* player = nullptr;
    CCountry* target = nullptr;
    CCharacter* ruler = nullptr;
    CCharacter* targetRuler = nullptr;
  };
  static Parties GetParties();
  void DrawBox(const char* text, const CPoint& at, int32_t layer) const;

  std::unique_ptr<CListBox> ourClaims_;
  std::unique_ptr<CListBox> theirClaims_;
  // The boxes stand where the view drew them: until then they answer no tooltip.
  bool claimsPlaced_ = false;
  std::unique_ptr<CTextButton> button_;
};
