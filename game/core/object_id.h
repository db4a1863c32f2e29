#pragma once

#include <cstdint>

class CParser;
class CSaveIdNode;

// The handle of a game object: a kind and an id. Handles are values; the registries turn them into
// live objects. The layout is also the wire layout inside event payloads (kind at 0, id at 4), so the
// two bytes between them are a field of their own that always holds zero.
struct CObjectId {
  uint16_t kind = 0;
  uint16_t reserved = 0;
  uint32_t id = 0;  // written and read as a signed decimal: all bits set is -1

  constexpr CObjectId() = default;
  // Takes signed and unsigned ids alike: -1 and 0xFFFFFFFF are the same id.
  constexpr CObjectId(int k, int64_t i) : kind(uint16_t(k)), id(uint32_t(i)) {}

  constexpr bool IsNull() const { return kind == 0 && id == 0; }
  constexpr void Set(int k, int64_t i) {
    kind = uint16_t(k);
    id = uint32_t(i);
  }

  // Reads the body of a handle block, { type = kind id = id }, after its "{"; either key may be
  // missing and keeps its field. Answers 0 at the "}", -1 at the end of input, -2 at another key
  // (the rest of the block is left unread).
  int Read(CParser& parser);

  friend constexpr bool operator==(const CObjectId& a, const CObjectId& b) { return a.id == b.id && a.kind == b.kind; }
};

static_assert(sizeof(CObjectId) == 8);

// The save-tree node that prints the handle (new, count 0): a country's or title's as its tag, any
// other as a block.
CSaveIdNode* MakeObjectIdNode(const CObjectId& id);

// Kinds of handles.
namespace ObjectKind {
inline constexpr uint16_t None = 0;
inline constexpr uint16_t ChatTarget = 1;
inline constexpr uint16_t FixedReceiver = 2;  // reaches the event router, which picks by id
inline constexpr uint16_t Country = 3;
inline constexpr uint16_t Province = 4;
inline constexpr uint16_t DatabaseEvent = 7;
inline constexpr uint16_t Session = 8;
inline constexpr uint16_t Title = 11;
inline constexpr uint16_t GlobalState = 14;       // crusade and papacy
inline constexpr uint16_t RunTimeBase = 4712;     // plus this machine's slot in the session
inline constexpr uint16_t Unregistered = 0xFFFE;  // put into a registered object's kind when it leaves
inline constexpr uint16_t Broadcast = 0xFFFF;
}  // namespace ObjectKind

// Handles that exist from start-up.
inline constexpr CObjectId NullObjectId{0, 0};
inline constexpr CObjectId BroadcastObjectId{0xFFFF, -1};
inline constexpr CObjectId ChatTargetId{1, -1};
inline constexpr CObjectId AllFixedReceiversId{2, -1};
inline constexpr CObjectId RouterId{2, 1};
inline constexpr CObjectId CombatReceiverId{2, 2};
inline constexpr CObjectId MovementReceiverId{2, 3};
inline constexpr CObjectId RealmReceiverId{2, 6};
inline constexpr CObjectId SessionEventTargetId{2, 7};
inline constexpr CObjectId TitleReceiverId{2, 9};
inline constexpr CObjectId CharacterReceiverId{2, 10};
inline constexpr CObjectId EventManagerId{2, 11};
inline constexpr CObjectId SessionReceiverId{8, 1};
inline constexpr CObjectId PapacyId{14, 12};
inline constexpr CObjectId CrusadeId{14, 13};
