#pragma once

#include <cstdint>

// Counts the changes to what a walk up the lieges reads: a character's titles and country, a title's
// holder records and liege title, the title table, a country's ruler and id, the live-country table,
// the character world. Every writer of those calls RealmChanged once it has written and before anything
// reads again, so an answer taken from them (the top lieges, see CTopLiegeMemo) holds while RealmEpoch
// is unchanged. The fields are private to their records (a title's holder records are written by the
// title's own code only), which keeps the writers few. The country a character just made joins
// (CCharacter::SetFirstCountry) is no change: no answer can have read it yet.
inline uint64_t g_realmEpoch = 1;
inline uint64_t RealmEpoch() { return g_realmEpoch; }
inline void RealmChanged() { ++g_realmEpoch; }

// Counts the realm changes that only set a title's liege title anew. They leave every title's holder
// and every character's country as they were, so an answer taken from those alone (a province's owner:
// the country of its county's holder) holds while TitleHoldersEpoch() is unchanged. Most
// of the realm changes a day brings are of this kind.
inline uint64_t g_liegeTitleChanges = 0;
inline uint64_t LiegeTitleChanges() { return g_liegeTitleChanges; }
// The realm changes other than liege titles set: the count an answer taken from the holders alone keys on.
inline uint64_t TitleHoldersEpoch() { return RealmEpoch() - LiegeTitleChanges(); }
class CTitle;
// Counts the change (a realm change too) and notes whose liege title was set (character/title.cpp).
void LiegeTitleChanged(const CTitle& title);
// Whether an answer taken in the realm epoch `epoch`, when the other realm changes had counted
// `holders` (TitleHoldersEpoch() then), from the holders and titles and from the liege
// title of `source` alone (null: of no title), still holds: no other realm change came since, and the
// liege title of `source` was not set since.
bool LiegeTitleReadStands(const CTitle* source, uint64_t epoch, uint64_t holders);

// Counts the changes of a character's religion, for answers taken from the rulers' religions (with the
// realm epoch, which counts the changes of rulers and of the live-country table).
inline uint64_t g_faithEpoch = 1;
inline uint64_t FaithEpoch() { return g_faithEpoch; }
inline void FaithChanged() { ++g_faithEpoch; }

// Counts the changes of which provinces each country controls, of the live-country table and ids, and of the
// vassal lists the day's rebuild of the character table writes (a list CCountry::RebuildVassals writes anew counts
// by its country instead: country_realm.cpp), for answers taken from a realm's holdings and not its lieges.
inline uint64_t g_holdingsEpoch = 1;
inline uint64_t HoldingsEpoch() { return g_holdingsEpoch; }
inline void HoldingsChanged() { ++g_holdingsEpoch; }

// Counts the changes of a country's capital, for answers taken from the capitals' places (with the realm
// epoch, which counts the changes of the live-country table). Every writer of CCountry::capital calls it.
inline uint64_t g_capitalEpoch = 1;
inline uint64_t CapitalEpoch() { return g_capitalEpoch; }
inline void CapitalChanged() { ++g_capitalEpoch; }

// Counts the changes of a character's loyalty, for answers taken from the vassals' loyalties (with the
// realm epoch, which counts the changes of who is whose liege). Every writer of CCharacter's loyalty
// calls it.
inline uint64_t g_loyaltyEpoch = 1;
inline uint64_t LoyaltyEpoch() { return g_loyaltyEpoch; }
inline void LoyaltyChanged() { ++g_loyaltyEpoch; }

// Counts the changes of who is alive: a death date or a pending death written. With the list of all
// characters' own count of changes (who joined or left it) it tells whether the table of the living and
// the dead taken from every character still holds. Every writer of CCharacter::deathDate or
// deathPending calls it (the walks that only drop a death date still to come leave a living character
// alive and need not).
inline uint64_t g_lifeEpoch = 1;
inline uint64_t LifeEpoch() { return g_lifeEpoch; }
inline void LifeChanged() { ++g_lifeEpoch; }
