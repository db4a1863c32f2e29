#pragma once

#include <cstdint>
#include <vector>

#include "core/date.h"
#include "core/list.h"
#include "core/object_id.h"
#include "core/saveable.h"

class CCharacter;
class CCountry;
class CParser;
class CSaveNode;

// Kinds of relations, with their keywords in files.
namespace RelationKind {
inline constexpr uint32_t Marriage = 0;    // marrige
inline constexpr uint32_t Truce = 1;       // truce
inline constexpr uint32_t Alliance = 2;    // alliance
inline constexpr uint32_t Friendship = 3;  // friend
inline constexpr uint32_t Rivalry = 4;     // rival
inline constexpr uint32_t Count = 5;
}  // namespace RelationKind

// A dated relation between two characters. Not registered: the parties are handles resolved on every
// use, and a party that no longer resolves counts as absent. The global relation list owns relations;
// each party's relation list points at them.
class CRelation final : public CSaveable {
public:
  // Empty parties, zero dates: what the block reader fills.
  explicit CRelation(uint32_t kind);
  // Started today, not ended.
  CRelation(uint32_t kind, const CObjectId& primary, const CObjectId& secondary);
  ~CRelation() = default;
  CRelation(const CRelation&) = delete;
  CRelation& operator=(const CRelation&) = delete;

  // { primary = {..} secondary = {..} startdate = {..} enddate = {..} }, enddate only when not zero.
  CSaveNode* Write() const override;
  // The block after its "{" up to its "}" or the end of input; an end date later than today is read as
  // not ended. Answers 0, -1 when the input ended, or -2 at a key it does not know (reported, its value
  // passed over; the rest of the block unread).
  int ReadItem(CParser& parser);

  uint32_t GetKind() const { return kind_; }
  CCharacter* GetPrimary() const;
  CCharacter* GetSecondary() const;
  // The secondary when the character is the resolved primary, else the primary.
  CCharacter* GetOtherParty(const CCharacter& character) const;
  const CObjectId& GetPrimaryId() const { return primary_; }
  const CObjectId& GetSecondaryId() const { return secondary_; }
  CDate GetStartDate() const { return start_; }
  CDate GetEndDate() const { return end_; }
  // Until ended; a truce or alliance also lapses while a party is absent, in NONE, titleless, or both
  // are of one country; an alliance too while a party of another realm is a vassal who may recruit.
  bool IsActive() const;
  // An active relation ends today; any other stays as it is.
  void End();

private:
  uint32_t kind_;
  CObjectId primary_;
  CObjectId secondary_;
  CDate start_;
  CDate end_;
};

// The keyword of a kind; 0 outside 0..4.
uint32_t RelationKeyword(uint32_t kind);

// The relations of a game, in the order they were made or read; owns them. Beside the list it keeps the
// nodes of the relations other than marriages, in list order, so that the day's relation phase need not
// step over the marriages, by far the most of them, which it leaves as they are.
class CRelationList : public CList<CRelation*> {
public:
  CRelationList() = default;
  CRelationList(const CRelationList&) = delete;
  CRelationList& operator=(const CRelationList&) = delete;
  ~CRelationList() override;

  // Relations join at the tail only, so that the nodes kept beside stay in list order.
  void AddTail(CRelation* relation);
  void AddHead(CRelation* relation) = delete;
  void InsertBefore(CRelation* relation, Iterator position) = delete;
  // A node dropped by ForEachOtherThanMarriage during a walk takes its relation along when unlinked.
  bool RemoveNode(Iterator position) override;
  // The relations dropped during a walk are deleted too; the others are left to their owner.
  void RemoveAll() override;

  // Calls visit for each relation other than a marriage, in list order; a relation for which it answers
  // true is unlinked and deleted, during a walk of the whole list when that walk ends. visit may append
  // relations (they are visited too), no more.
  template <class Visit>
  void ForEachOtherThanMarriage(Visit visit) {
    size_t kept = 0;
    for (size_t i = 0; i < others_.size(); ++i) {
      Node* node = others_[i];
      CRelation* relation = node->element;
      // One dropped earlier in a walk of the whole list is not visited again.
      if (node->deleted && IsDropped(node)) {
        others_[kept++] = node;
        continue;
      }
      if (visit(relation)) {
        if (!IsIterating()) {
          CList::RemoveNode(Iterator(node));
          delete relation;
          continue;
        }
        // A walk of the whole list going on only marks the node, and still reads what it points at:
        // the node stays kept, and the relation whole, until the walk's purge unlinks and deletes both.
        CList::RemoveNode(Iterator(node));
        dropped_.push_back(node);
      }
      others_[kept++] = node;
    }
    others_.resize(kept);
  }

  // The `relations` block: one statement a relation, its kind's keyword and its block, in list order.
  CSaveNode* Write() const;
  // The block after its "{" up to its "}" or the end of input: each statement of a kind's keyword makes a
  // relation, reads it and appends it (a relation's unknown key ends only its own block). Answers 0, -1
  // when the input ended, or -2 at another key (reported, its value passed over; the rest unread).
  int Read(CParser& parser);

private:
  bool IsDropped(const Node* node) const;

  std::vector<Node*> others_;
  // Marked by ForEachOtherThanMarriage while the list was walked: their relations go at the purge.
  std::vector<Node*> dropped_;
};

// Kinds 2..4: each party joins the other's allies, friends or rivals list unless already there; an
// alliance also sets the alliance flags of their countries both ways. The day's relation phase refills
// the three lists this way from the active relations after emptying them.
void JoinRelationCaches(CCharacter& a, CCharacter& b, uint32_t kind);
// The truce flags of two countries, both ways.
void JoinTruceFlags(CCountry& a, CCountry& b);
// Every country's truce and alliance flags cleared. Only JoinTruceFlags and JoinRelationCaches set them,
// and they note the countries they set them in: only those are visited.
void ClearRelationFlags();

// Game set-up and end: makes the empty list; deletes every relation and the list.
void CreateRelationList();
void FreeRelationList();
// Null outside a game.
CRelationList* GetRelationList();
// After loading: every relation whose two parties resolve joins both parties' relation lists, once
// however often it runs.
void AttachRelationsToCharacters();
// Fills the game object's slots of relations and dynasties: the list's making and freeing, the readers
// of the `relations` and `dynasty` blocks; the dynasties are freed with the list at the game's end.
void FillRelationSlots();
