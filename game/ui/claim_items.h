#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/drawable.h"
#include "gfx/list_box.h"

class CCoatOfArmsWidget;
class CDrawImage;
class CImageBase;
class CPortraitWidget;

// A claim as a list-box row: a portrait with a coat of arms over its lower right quarter, standing out
// beyond it. The picture is made once; the claim is looked up anew for every tooltip, so the tooltip
// follows the title's holder and a removed claim has none. Clicks do nothing. Tooltips are cut at 1,023
// characters.

// What both rows share: the picture made once and the claim's handle.
class CClaimRowItem : public CListItem {
public:
  static constexpr size_t TooltipLimit = 1023;

  int HandleEvent(CQZEvent&) override { return 0; }
  CGraphicElement* GetElement() override { return picture_.get(); }
  std::string SecondRolloverText(const CPoint&) override { return {}; }
  const CObjectId& GetClaimId() const { return claim_; }

protected:
  explicit CClaimRowItem(const CObjectId& claim);
  ~CClaimRowItem() override;

  std::unique_ptr<CGraphicElement> picture_;
  CObjectId claim_;
};

// Who holds the claimed title now: his portrait and the title's arms. The sheet's and the country
// panel's claims.
class CClaimItem : public CClaimRowItem {
public:
  explicit CClaimItem(const CObjectId& claim);

  // "CLAIM_INFO_IRO" with the title's name and the holder's display name.
  std::string RolloverText(const CPoint& point) override;
};

// Who claims: the claimant's portrait and his country's arms; a claimant without a country gives a row
// without a picture, which a list box leaves out. The end-of-year report's claims.
class CClaimantItem : public CClaimRowItem {
public:
  explicit CClaimantItem(const CObjectId& claim);

  // "RCLAIM_INFO_IRO" with the claimant's display name and his country's name.
  std::string RolloverText(const CPoint& point) override;
};

// The emblem of a claim in a row of the peace terms, made for one drawing: the holder's portrait and
// the title's arms at a quarter of their size, the arms over the portrait's lower right quarter.
class CClaimEmblem : public CDrawable {
public:
  static constexpr int32_t ZoomShift = 2;

  explicit CClaimEmblem(const CObjectId& claim);
  ~CClaimEmblem() override;

  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override;
  void SetTarget(CImageBase* image);

  CPortraitWidget* GetPortrait() const { return portrait_.get(); }
  CCoatOfArmsWidget* GetArms() const { return arms_.get(); }

private:
  CObjectId claim_;
  std::unique_ptr<CPortraitWidget> portrait_;
  std::unique_ptr<CCoatOfArmsWidget> arms_;
};

// Fills the character sheet's claim-row slot.
void FillClaimItemSlots();
