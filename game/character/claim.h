#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "core/saveable.h"

class CCharacter;
class CParser;
class CSaveNode;
class CTitle;

// A character's standing right to a title. Owned by the title's claim list; the claimant lists it by
// handle. Registered under its own handle (from the file's id, or the command that makes it) so that
// commands can name it.
class CClaim final : public CSaveable, public CIdentifiedObject {
public:
  // No claimant (the title block reader starts from this).
  CClaim(uint32_t titleId, const CDate& date);
  CClaim(uint32_t titleId, const CObjectId& claimant, const CDate& date);
  ~CClaim() override = default;

  // { id = {...} character = {...} date = {...} }; date only when its year is not 0.
  CSaveNode* Write() const override;
  // One statement in lhs = rhs of the parser (a block value read here); `id` registers the claim. A
  // key it does not know is reported ("unknown lhs in scenario file (claim)"), its block passed over;
  // answers -2 then, -1 when the input ended inside a block, else 0.
  int ReadItem(CParser& parser);
  // The block after its "{", up to its "}" or the end of input. Answers 0, or -1 when the input ended
  // first.
  int Read(CParser& parser);

  // Through the registry; null for anything that is no claim.
  static CClaim* FromObjectId(CObjectId id);

  CCharacter* GetClaimant() const;
  const CObjectId& GetClaimantId() const { return claimant_; }
  CTitle* GetTitle() const;
  uint32_t GetTitleId() const { return titleId_; }
  const CDate& GetDate() const { return date_; }
  // Today minus the claim date, as a span.
  CDate GetAge() const;

  // The claimant (when he exists) lists it; the title's claim list takes it in every case.
  void Attach();
  // Off the claimant's and the title's lists; not deleted.
  void Detach();
  // The old claimant loses it, the new one gains it; the title's list stays.
  void SetClaimant(CCharacter* character);

private:
  CObjectId claimant_;
  uint32_t titleId_;
  CDate date_;
};
