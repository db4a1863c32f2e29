// The unit block of scenarios and saved games.

#include <memory>
#include <vector>

#include "character/block_reading.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/unit_events.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"

namespace {

// The highest id the map has a province for: 1003 is accepted and 1004 is refused, both in single
// values and in movement lists.
constexpr uint32_t kLastProvince = 1003;

// A province id given as a single value: outside the map it is reported and 0.
uint32_t ReadProvinceValue(CParser& parser) {
  const int32_t id = StringToInt(parser.rhs.text);
  if (id >= 0 && uint32_t(id) <= kLastProvince) return uint32_t(id);
  parser.ReportError("illegal province id (unit)");
  // 0 stands for no province, so a refused PREVPROV ends up as if none had been given, and Write
  // leaves it out.
  return 0;
}

}  // namespace

// Builds the tree that Read takes back. The qualified GetName saves the unit's own stored name;
// the plain call would reach the override and save the commander's army name instead.
CSaveNode* CUnit::Write() const {
  auto* block = new CSaveBlockNode();
  auto add = [&](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  add(KW_ID, MakeObjectIdNode(GetId()));
  add(KW_NAME, new CSaveStringNode(CNamedObject::GetName()));
  add(KW_LOCATION, new CSaveIntNode(int32_t(location_)));
  if (previousProvince_ != 0) add(KW_PREVPROV, new CSaveIntNode(int32_t(previousProvince_)));
  // Arrival date, path and retreat mark belong together and are written only for a unit on the
  // march. The path goes out front first, so the next province leads the list.
  if (!path_.empty()) {
    add(KW_MOVETIME, arrivalDate_.Write());
    auto* movement = new CSaveBlockNode();
    for (uint32_t province : path_) movement->AddChild(new CSaveIntNode(int32_t(province)));
    add(KW_MOVEMENT, movement);
    if (retreating_) add(KW_RETREAT, new CSaveBoolNode(true));
  }
  // List order matters on the way back, because the sprite code looks at the first division for
  // ships and the last for land.
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) add(KW_DIVISION, it.GetElement()->Write());
  return block;
}

// Handles one statement. 0 lets Read carry on, even after a reported error, while a negative
// answer ends the block.
int CUnit::ReadItem(CParser& parser, std::vector<uint32_t>& movement, bool& movementRead, bool& retreat) {
  switch (parser.lhs.id) {
    case KW_DIVISION: {
      if (!OpensBlock(parser)) {
        parser.ReportError("No left curly");
        return 0;
      }
      auto division = std::make_unique<CDivision>();
      // Owner, culture and home are filled in before the division reads its block, so they stand
      // unless that reading changes them. Without an owner or a capital they fall back to 0.
      division->owner = owner_;
      division->culture = owner_ ? owner_->GetRulerCulture() : 0;
      const CProvince* capital = owner_ ? owner_->GetCapitalProvince() : nullptr;
      division->home = capital ? capital->GetId() : 0;
      const int answer = division->Read(parser);
      AddDivision(std::move(division));
      // Only the end of input stops the unit; other answers of a division are dropped, and the
      // division has joined the unit either way.
      return answer == -1 ? -1 : 0;
    }
    case KW_NAME:
      if (OpensBlock(parser)) return SkipValue(parser);
      if (parser.rhs.id != TOKEN_NUMBER) SetName(parser.rhs.text);
      return 0;
    case KW_LOCATION:
    case KW_PREVPROV: {
      if (OpensBlock(parser)) return SkipValue(parser);
      if (parser.rhs.id != TOKEN_NUMBER) return 0;
      (parser.lhs.id == KW_LOCATION ? location_ : previousProvince_) = ReadProvinceValue(parser);
      return 0;
    }
    case KW_MOVEMENT: {
      if (!OpensBlock(parser)) return -2;
      CList<uint32_t> list;
      parser.ReadNumberList(list);
      std::vector<uint32_t> read;
      bool bad = false;
      for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) {
        if (it.GetElement() > kLastProvince) bad = true;
        read.push_back(it.GetElement());
      }
      // A path through a province off the map is refused whole.
      if (bad) {
        // One bad id, as in 12, 1004, 15, leaves movement and movementRead untouched, so Read goes
        // on as if this statement were absent.
        parser.ReportError("illegal province id (unit movement)");
        return 0;
      }
      movement = std::move(read);
      movementRead = true;
      return 0;
    }
    case KW_MOVETIME:
      return ReadDateValue(parser, arrivalDate_);
    case KW_RETREAT:
      retreat = parser.rhs.id == KW_YES;
      return 0;
    case KW_ID: {
      if (!OpensBlock(parser)) return 0;
      CObjectId id;
      const int answer = ReadHandleValue(parser, id);
      Register(id);
      return answer;
    }
    default:
      return SkipValue(parser);
  }
}

// Collects movement and retreat in locals and applies them after the loop, so the order of
// statements in the block does not matter.
int CUnit::Read(CParser& parser) {
  std::vector<uint32_t> movement;
  bool movementRead = false;
  bool retreat = false;
  int answer = 0;
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      const int item = ReadItem(parser, movement, movementRead, retreat);
      if (item == 0) continue;
      answer = item;
      break;
    }
    answer = parser.EndOfBlock(statement);
    if (answer != 1) break;
  }
  // These steps run even when the loop stopped on an error. The handle comes first because the
  // arrival event below is addressed to it.
  if (GetId().IsNull()) RegisterNew();
  UpdateStrengthBar();
  SetLocation(location_);
  if (movementRead) {
    // Retreat mode sets the retreat flag; the mark read alone would leave the plain one.
    if (retreat) EnterRetreatMode(location_);
    ApplyMovePath(true, movement);
    // Only the side that runs the game schedules the arrival. pendingStep_ records it so that it
    // can be cancelled later.
    if (EventHooks().IsHostOrSinglePlayer() && !path_.empty()) {
      ScheduleLocalEvent(std::make_unique<CArrivalEvent>(GetId(), uint16_t(path_.front())), arrivalDate_);
      pendingStep_ = true;
    }
  } else if (retreat) {
    retreating_ = 1;
  }
  return answer;
}
