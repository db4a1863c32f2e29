/*
 * Holds the three tier objects that the getters and the keyword lookup both hand out, so a tier
 * found through a script keyword is the same pointer as one asked for directly.
 */
#include "core/title_tier.h"

#include "core/keyword_ids.h"
#include "core/text_database.h"

namespace {

// Made before anything can ask for them and never destroyed before exit.
const CCountyTier g_county;
const CDuchyTier g_duchy;
const CKingdomTier g_kingdom;

}  // namespace

bool CTitleTier::IsAbove(const CTitleTier& other) const {
  // A duchy falls through to the second test, which fails against a kingdom or another duchy; two
  // kingdoms fail both tests, so equal tiers never rank above each other.
  if (IsKingdom() && !other.IsKingdom()) return true;
  return IsDuchy() && other.IsCounty();
}

uint32_t CCountyTier::GetKeyword() const { return KW_COUNTY; }
const char* CCountyTier::GetName() const { return TextDatabase().GetText("TIER_COUNTY"); }
uint32_t CDuchyTier::GetKeyword() const { return KW_DUCHY; }
const char* CDuchyTier::GetName() const { return TextDatabase().GetText("TIER_DUCHY"); }
uint32_t CKingdomTier::GetKeyword() const { return KW_KINGDOM; }
const char* CKingdomTier::GetName() const { return TextDatabase().GetText("TIER_KINGDOM"); }

const CTitleTier* GetCountyTier() { return &g_county; }
const CTitleTier* GetDuchyTier() { return &g_duchy; }
const CTitleTier* GetKingdomTier() { return &g_kingdom; }

const CTitleTier* TierFromKeyword(uint32_t tokenId) {
  switch (tokenId) {
    case KW_COUNTY:
      return &g_county;
    case KW_DUCHY:
      return &g_duchy;
    case KW_KINGDOM:
      return &g_kingdom;
    default:
      return nullptr;
  }
}
