#pragma once

#include <cstdint>
#include <string>

#include "core/date.h"
#include "core/list.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "core/saveable.h"

class CCharacter;
class CClaim;
class CCountry;
class CParser;
class CSaveNode;
class CTitleTier;

// The fixed titles: ids 0..999 counties (county n of province n), 1000..1262 duchies, 1263..1422
// kingdoms. Title 0 stands for "no title": a liege title id 0 means none.
namespace TitleIds {
inline constexpr uint32_t Count = 1423;
inline constexpr uint32_t FirstDuchy = 1000;
inline constexpr uint32_t FirstKingdom = 1263;
inline constexpr uint32_t None = 0;
}  // namespace TitleIds

// One record of a title's holder history: open while its end date is zero.
class CTitleHolder final : public CSaveable {
public:
  // No character, start today, end zero (what a reader starts from).
  CTitleHolder();
  // An open record of the character: start today, end zero.
  explicit CTitleHolder(CCharacter* character);
  ~CTitleHolder() = default;
  CTitleHolder(const CTitleHolder&) = delete;
  CTitleHolder& operator=(const CTitleHolder&) = delete;

  // { character = { type id } startdate = {...} enddate = {...} }; enddate only when not zero.
  CSaveNode* Write() const override;
  // One statement in lhs = rhs of the parser (a block value read here). A key it does not know is
  // reported ("unknown lhs in scenario file (titleholder)"), its block passed over; answers -2 then,
  // -1 when the input ended inside a block, else 0.
  int ReadItem(CParser& parser);
  // The block after its "{", up to its "}" or the end of input: the country's ruler block is read
  // with it too. Answers 0, or -1 when the input ended first.
  int Read(CParser& parser);

  bool IsOpen() const { return end.year == 0; }

  CDate start;
  CDate end;
  CCharacter* character = nullptr;
};

// A title: its tier from the id, its liege title, the titles listed below it, its holder history and
// the claims on it. Its handle {11, id} is resolved through the title table, never the registry.
class CTitle final : public CSaveable, public CIdentifiedObject {
public:
  explicit CTitle(uint32_t id);
  // Deletes the holder records and the claims.
  ~CTitle() override;

  // The title block, its tag first.
  CSaveNode* Write() const override;
  // One statement of a title block after its tag: tier, liege, holder, claim. A key it does not know
  // is reported ("unknown lhs in scenario file (title)"), its block passed over; answers -2 then, -1
  // when the input ended inside a block, else 0.
  int ReadItem(CParser& parser);
  // The rest of a title block after its tag, up to its "}" or the end of input. Answers 0, or -1 when
  // the input ended first.
  int Read(CParser& parser);

  // Null outside 0..1422 and while no table exists.
  static CTitle* Get(uint32_t id);
  // By the handle's id alone; null as Get.
  static CTitle* FromObjectId(CObjectId id);

  // The title id; it hides the handle's accessor, which GetHandle answers.
  uint32_t GetId() const { return titleId_; }
  uint32_t GetObjectIdNumber() const { return CRegisteredHandle::GetId().id; }
  const CObjectId& GetHandle() const { return CRegisteredHandle::GetId(); }
  const CTitleTier* GetTier() const { return tier_; }
  // 1 county, 10 duchy, 100 kingdom.
  int32_t GetTierWeight() const;
  float GetTierWeightValue() const { return float(GetTierWeight()); }
  bool IsHigherTierThan(const CTitle* other) const;
  bool HasHolders() const { return !holders_.IsEmpty(); }
  // PAPA, HOSP, TEUT and TEMP.
  bool IsPapacyOrKnightOrder() const;

  // The character of the last holder record while it is open; null otherwise.
  CCharacter* GetCurrentHolder() const { return holder_; }
  // Title 0 without current holder; else the liege title of the holder's main title (of this title
  // when he holds none).
  CTitle* GetHolderLiegeTitle() const;
  // The title whose liege title GetHolderLiegeTitle reads: the holder's main title, this title when he
  // holds none; null without a current holder.
  const CTitle* LiegeTitleSource() const;
  uint32_t GetLiegeTitleId() const { return liegeTitleId_; }

  // Moves the title below another title, or makes it free (null).
  void SetLiegeTitle(CTitle* liege);
  // Gives the title to the character, or leaves it vacant (null).
  void SetHolder(CCharacter* character);
  // --- Names, rank texts and worth (title_texts.cpp) ---
  // A county's province name (the text of "PROV%d"), else the name of the country of the same id.
  const char* GetName() const;
  // The rank word of the holder ("TIER_KING", "TIER_COUNTESS_PAGAN" ...), chosen by his country's form
  // of government, his religion, sex and culture. A holder without a country is named as under a
  // feudal government; no holder at all as a feudal catholic man.
  const char* GetHolderRankText(const CCharacter* holder) const;
  // The rank word and the text of "TIER_OF": "King of".
  std::string FormatHolderRank(const CCharacter* holder) const;
  // The rank, "TIER_OF" and the name: "King of France".
  std::string FormatHolderTitle(const CCharacter* holder) const;
  // The tier word ("TIER_KINGDOM" ...) for the form of government, religion and culture, a blank and
  // the name; a tier without a word gives the blank and the name alone.
  std::string GetTierText(uint32_t government, uint32_t religion, uint32_t culture) const;
  // A county: its province's value. A held duchy or kingdom: 25 for each title its holder and the
  // rulers of his country's vassal countries hold. Unheld: a duchy 100, a kingdom 250.
  float GetWorth() const;
  // The prestige that a grant of the title moves.
  float GetPrestigeValue() const { return GetWorth(); }
  // The piety given when a bishopric is created of it.
  float GetBishopricPiety() const { return 5.0f * GetWorth(); }
  // The prestige the country pays to grab it: worth x a factor by who plays the country (the computer
  // players' aggressiveness, or the difficulty) x 0.1 against an excommunicated holder when its ruler is
  // catholic x 0.5 against a rival. Without a holder neither reduction applies.
  float GetGrabCost(const CCountry& grabber) const;
  // Minus the worth; a tenth of it when the holder is excommunicated.
  float GetUsurpPrestigeChange() const;

  // Takes the claim out of the claim list without deleting it.
  void RemoveClaim(CClaim* claim);
  // Appends the claim to the claim list, which owns it from then on.
  void AddClaim(CClaim* claim);
  // Takes over the record and inserts it before the first record that starts later (at the tail when
  // none does), so equal start dates keep their order.
  void InsertHolder(CTitleHolder* record);

  CList<CObjectId>& GetVassalTitles() { return vassalTitles_; }
  const CList<CObjectId>& GetVassalTitles() const { return vassalTitles_; }
  const CList<CTitleHolder*>& GetHolders() const { return holders_; }
  const CList<CClaim*>& GetClaims() const { return claims_; }

private:
  // A vacancy passes every listed title to the new liege (null: makes them free).
  void PassVassalTitlesTo(CTitle* liege);
  // Takes the current holder afresh from the last record; after every write of the records.
  void RefreshHolder();

  uint32_t titleId_;
  const CTitleTier* tier_;
  // The current holder as the records give it, so that the many who ask read the title alone.
  CCharacter* holder_ = nullptr;
  uint32_t liegeTitleId_ = TitleIds::None;
  CList<CObjectId> vassalTitles_;
  CList<CTitleHolder*> holders_;
  CList<CClaim*> claims_;
};

// Makes titles 0..1422 (game initialisation); any table there already is freed first.
void CreateTitleTable();
// Deletes every title with its holder records and claims (game end).
void FreeTitleTable();

// Links the counties and duchies of the titles below the duchies and kingdoms among them, as a dead
// character's titles are reorganised; main is his main title.
void ReassignLiegeTitles(CTitle* main, const CList<CTitle*>& titles);

// After loading a file, in id order: each current holder gets his title (once: a title he holds
// already stays as it is), each claim whose claimant exists is added to him and any other claim deleted.
void GiveTitlesToHoldersAfterLoad();
// After GiveTitlesToHoldersAfterLoad: every title joins the vassal-title list of its holder liege title
// (title 0 for titles without current holder) unless it is listed there already.
void FillVassalTitleListsAfterLoad();
// Both, in that order. A second run changes nothing.
void LinkTitlesAfterLoad();

// The game object's title reader: the rest of the block of the title id after its tag.
int ReadTitleRest(CParser& parser, uint32_t id);
// Fills the game object's title slots: the table, the block reader and the post-load links.
void FillTitleSlots();
