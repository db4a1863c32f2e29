/*
 * Ties a character to a title and saves, reads and relinks that tie. Both ends are kept as a
 * handle and an id and looked up at each use, so a claimant or title that cannot be found is
 * passed over. The block holds no title id: it comes from the constructor. Read the block before
 * calling Attach, because Attach looks up the claimant as he stands at that moment.
 */
#include "character/claim.h"

#include "character/block_reading.h"
#include "character/character.h"
#include "character/title.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "events/event_hooks.h"

CClaim::CClaim(uint32_t titleId, const CDate& date) : titleId_(titleId), date_(date) {}

CClaim::CClaim(uint32_t titleId, const CObjectId& claimant, const CDate& date)
    : claimant_(claimant), titleId_(titleId), date_(date) {}

CSaveNode* CClaim::Write() const {
  auto* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_ID, MakeObjectIdNode(GetId())));
  block->AddChild(new CSavePairNode(KW_CHARACTER, MakeObjectIdNode(claimant_)));
  if (date_.year != 0) block->AddChild(new CSavePairNode(KW_DATE, date_.Write()));
  return block;
}

int CClaim::ReadItem(CParser& parser) {
  switch (parser.lhs.id) {
    case KW_ID: {
      if (!OpensBlock(parser)) return 0;
      CObjectId id;
      const int answer = ReadHandleValue(parser, id);
      // Registered whatever the answer of the read was, so the claim takes the handle as far as it
      // was filled in.
      Register(id);
      return answer;
    }
    case KW_CHARACTER:
      return ReadHandleValue(parser, claimant_);
    case KW_DATE:
      return ReadDateValue(parser, date_);
    default:
      parser.ReportError("unknown lhs in scenario file (claim)");
      // An input that ends while the value is skipped must come out as -1; -2 tells the caller
      // that the key was unknown but its value was passed over.
      return SkipValue(parser) == -1 ? -1 : -2;
  }
}

int CClaim::Read(CParser& parser) {
  return ReadStatements(parser, [&] { return ReadItem(parser); });
}

CClaim* CClaim::FromObjectId(CObjectId id) { return dynamic_cast<CClaim*>(ResolveObjectId(id)); }

CCharacter* CClaim::GetClaimant() const { return CCharacter::FromObjectId(claimant_); }

CTitle* CClaim::GetTitle() const { return CTitle::Get(titleId_); }

CDate CClaim::GetAge() const { return EventHooks().Today().Difference(date_); }

void CClaim::Attach() {
  if (CCharacter* claimant = GetClaimant()) claimant->AddClaim(this);
  if (CTitle* title = GetTitle()) title->AddClaim(this);
}

void CClaim::Detach() {
  if (CCharacter* claimant = GetClaimant()) claimant->RemoveClaim(this);
  if (CTitle* title = GetTitle()) title->RemoveClaim(this);
}

void CClaim::SetClaimant(CCharacter* character) {
  // The old claimant has to be looked up before claimant_ is overwritten, or he would keep the
  // claim in his list. A null character leaves the claim without a claimant.
  if (CCharacter* old = GetClaimant()) old->RemoveClaim(this);
  claimant_ = character ? character->GetId() : NullObjectId;
  if (CCharacter* claimant = GetClaimant()) claimant->AddClaim(this);
}
