/*
 * Makes, reads, writes and ends the dated relations between characters. A relation holds its
 * parties as handles; after loading, AttachRelationsToCharacters resolves them and hangs the
 * relation on both characters. Whether a relation counts is worked out anew each time it is asked,
 * and End relies on that answer before it sets a date. The list owns the relations, and its side
 * lists of nodes have to change together with it, which is why AddTail, RemoveNode and RemoveAll
 * are its own.
 */
#include "character/relation.h"

#include <algorithm>
#include <memory>

#include "app/game_hooks.h"
#include "character/block_reading.h"
#include "character/character.h"
#include "character/dynasty.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_hooks.h"

namespace {

// The place in this table is the kind, for writing and reading alike, so the order must follow
// RelationKind: KW_ALLIANCE stands at 2 because Alliance is 2.
constexpr uint32_t Keywords[RelationKind::Count] = {KW_MARRIGE, KW_TRUCE, KW_ALLIANCE, KW_FRIEND, KW_RIVAL};

std::unique_ptr<CRelationList> g_relations;

CDate Today() { return EventHooks().Today(); }

// Count, one past the last kind, answers for a keyword that names no relation; CRelationList::Read
// tests for it before making anything.
uint32_t KindOfKeyword(uint32_t tokenId) {
  for (uint32_t kind = 0; kind < RelationKind::Count; ++kind)
    if (Keywords[kind] == tokenId) return kind;
  return RelationKind::Count;
}

// A character without a country answers 0, so two such characters compare as being of one country,
// and no truce or alliance between them is active.
uint32_t CountryIdOf(const CCharacter& character) {
  const CCountry* country = character.GetCountry();
  return country ? country->GetCountryId() : 0;
}

}  // namespace

// The 0 for a kind outside the table makes CRelationList::Write leave that relation out.
uint32_t RelationKeyword(uint32_t kind) { return kind < RelationKind::Count ? Keywords[kind] : 0; }

// --- CRelation ---

CRelation::CRelation(uint32_t kind) : kind_(kind) {}

CRelation::CRelation(uint32_t kind, const CObjectId& primary, const CObjectId& secondary)
    : kind_(kind), primary_(primary), secondary_(secondary), start_(Today()) {}

CSaveNode* CRelation::Write() const {
  auto* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_PRIMARY, MakeObjectIdNode(primary_)));
  block->AddChild(new CSavePairNode(KW_SECONDARY, MakeObjectIdNode(secondary_)));
  block->AddChild(new CSavePairNode(KW_STARTDATE, start_.Write()));
  if (!end_.IsZero()) block->AddChild(new CSavePairNode(KW_ENDDATE, end_.Write()));
  return block;
}

int CRelation::ReadItem(CParser& parser) {
  return ReadItems(parser, [&] {
    int answer = 0;
    switch (parser.lhs.id) {
      case KW_PRIMARY:
        answer = ReadHandleValue(parser, primary_);
        break;
      case KW_SECONDARY:
        answer = ReadHandleValue(parser, secondary_);
        break;
      case KW_STARTDATE:
        answer = ReadDateValue(parser, start_);
        break;
      case KW_ENDDATE:
        answer = ReadDateValue(parser, end_);
        // An end still to come has not happened.
        if (end_.ToDayNumber() > Today().ToDayNumber()) end_ = CDate();
        break;
      default:
        parser.ReportError("unknown lhs in scenario file (relation)");
        return SkipValue(parser) == -1 ? -1 : -2;
    }
    return answer == -1 ? 0 : ReadOn;
  });
}

CCharacter* CRelation::GetPrimary() const { return CCharacter::FromObjectId(primary_); }
CCharacter* CRelation::GetSecondary() const { return CCharacter::FromObjectId(secondary_); }

// The primary is compared by resolved address, so once the primary no longer resolves the
// secondary gets null here and callers must test for it.
CCharacter* CRelation::GetOtherParty(const CCharacter& character) const {
  CCharacter* primary = GetPrimary();
  return primary == &character ? GetSecondary() : primary;
}

// Marriages, friendships and rivalries hang on the end date alone. A truce or alliance is also
// judged by what its parties are now, and nothing is written when it fails: one that lapses
// because a party lost his last title counts again once he holds one, as long as no end date was
// set.
bool CRelation::IsActive() const {
  if (kind_ == RelationKind::Truce || kind_ == RelationKind::Alliance) {
    const CCharacter* primary = GetPrimary();
    const CCharacter* secondary = GetSecondary();
    if (!primary || !secondary) return false;
    const uint32_t primaryCountry = CountryIdOf(*primary);
    const uint32_t secondaryCountry = CountryIdOf(*secondary);
    if (primaryCountry == NoneCountryId || secondaryCountry == NoneCountryId) return false;
    if (primaryCountry == secondaryCountry) return false;
    if (primary->GetTitles().IsEmpty() || secondary->GetTitles().IsEmpty()) return false;
    // A vassal who owes his liege troops keeps no alliance outside his realm.
    if (kind_ == RelationKind::Alliance && primary->GetRealmCountry() != secondary->GetRealmCountry() &&
        (primary->MayRecruit() || secondary->MayRecruit()))
      return false;
  }
  return end_.IsZero();
}

// A truce or alliance that has merely lapsed is not active either, so it gets no end date here.
void CRelation::End() {
  if (!IsActive()) return;
  end_ = Today();
  if (kind_ != RelationKind::Marriage) return;
  // The parties' kept spouses; a party that no longer resolves cannot be told alone.
  CCharacter* primary = GetPrimary();
  CCharacter* secondary = GetSecondary();
  if (primary) primary->ForgetKin();
  if (secondary) secondary->ForgetKin();
  if (!primary || !secondary) CCharacter::KinHandlesMoved();
}

// --- The global list ---

CRelationList::~CRelationList() {
  // Every relation still linked goes, the dropped ones among them.
  dropped_.clear();
  DeleteAll(*this);
}

void CRelationList::AddTail(CRelation* relation) {
  CList::AddTail(relation);
  // The tail node is the one just appended, so it can be asked for only after the base call.
  // Marriages and null entries stay out of the side list.
  if (relation && relation->GetKind() != RelationKind::Marriage) others_.push_back(GetTailNode());
}

// While the list is being walked a removal only marks the node, so the side lists keep it until it
// is unlinked with no walk going on; only then are they brought up to date.
bool CRelationList::RemoveNode(Iterator position) {
  Node* node = position.GetNode();
  if (node && !IsIterating()) {
    const auto at = std::find(others_.begin(), others_.end(), node);
    if (at != others_.end()) others_.erase(at);
    if (const auto dropped = std::find(dropped_.begin(), dropped_.end(), node); dropped != dropped_.end()) {
      dropped_.erase(dropped);
      // The relation is taken from the node before the unlinking, after which the node must not be
      // read.
      CRelation* relation = node->element;
      CList::RemoveNode(position);
      delete relation;
      return true;
    }
  }
  return CList::RemoveNode(position);
}

// The dropped relations are reached through their nodes, so they are deleted before the base call
// gives the nodes up.
void CRelationList::RemoveAll() {
  for (Node* node : dropped_) delete node->element;
  dropped_.clear();
  others_.clear();
  CList::RemoveAll();
}

bool CRelationList::IsDropped(const Node* node) const {
  return std::find(dropped_.begin(), dropped_.end(), node) != dropped_.end();
}

CSaveNode* CRelationList::Write() const {
  auto* block = new CSaveBlockNode();
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CRelation* relation = it.GetElement();
    const uint32_t keyword = RelationKeyword(relation->GetKind());
    if (keyword) block->AddChild(new CSavePairNode(keyword, relation->Write()));
  }
  return block;
}

int CRelationList::Read(CParser& parser) {
  return ReadItems(parser, [&] {
    const uint32_t kind = KindOfKeyword(parser.lhs.id);
    if (kind == RelationKind::Count) {
      parser.ReportError("unknown lhs in scenario file (relations)");
      return SkipValue(parser) == -1 ? -1 : -2;
    }
    // A known keyword whose value is no block makes no relation, and reading goes on with the next
    // statement.
    if (!OpensBlock(parser)) return ReadOn;
    auto* relation = new CRelation(kind);
    // A relation with a key of its own is kept with what was read; the rest of its block is passed over.
    const int answer = FinishBlock(parser, relation->ReadItem(parser));
    // Appended even when the input ended inside its block, so that the list owns it and it is
    // freed with the rest.
    AddTail(relation);
    return answer == -1 ? -1 : ReadOn;
  });
}

void CreateRelationList() { g_relations = std::make_unique<CRelationList>(); }
void FreeRelationList() { g_relations.reset(); }
CRelationList* GetRelationList() { return g_relations.get(); }

void AttachRelationsToCharacters() {
  if (!g_relations) return;
  // Each file of a game runs the post-load links once: a relation joins a party's list only once.
  for (auto it = g_relations->Begin(); !it.IsEnd(); it.PostIncrement()) {
    CRelation* relation = it.GetElement();
    CCharacter* primary = relation->GetPrimary();
    CCharacter* secondary = relation->GetSecondary();
    // With one party missing the relation joins neither character's list, though the global list
    // still keeps it.
    if (!primary || !secondary) continue;
    if (!primary->GetRelations().Contains(relation)) primary->AddRelationRecord(relation);
    if (!secondary->GetRelations().Contains(relation)) secondary->AddRelationRecord(relation);
  }
}

void FillRelationSlots() {
  CGameHooks& hooks = GameHooks();
  hooks.createRelationList = CreateRelationList;
  hooks.freeRelationList = [] {
    FreeRelationList();
    FreeDynastyList();
  };
  hooks.relations = [](CParser& parser) {
    // Without a list the block is still passed over, so that the parser stands behind it for the
    // next statement.
    if (!g_relations) return parser.SkipBlock();
    return FinishBlock(parser, g_relations->Read(parser));
  };
  hooks.dynasty = ReadDynastyBlock;
}
