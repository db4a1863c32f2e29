// The war block of the global data section.
#include "character/block_reading.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/switches.h"
#include "core/text_helpers.h"
#include "events/event_hooks.h"
#include "military/battle_result.h"
#include "military/war.h"

namespace {

void DebugLine(int line) {
  if (DebugSwitch()) LogDebug("Saving (war):   -line %d\n", line);
}

}  // namespace

// Each battle result goes out as a pair of its own under one shared key, in list order, and Read
// appends them in the order met. The caller receives the newly allocated block.
CSaveNode* CWar::Write() const {
  auto* block = new CSaveBlockNode();
  DebugLine(1);
  auto add = [&](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  add(KW_ID, MakeObjectIdNode(GetId()));
  add(KW_TYPE, new CSaveIntNode(int32_t(type)));
  add(KW_STARTDATE, startDate.Write());
  add(KW_ATTACKER, MakeObjectIdNode(attacker));
  add(KW_DEFENDER, MakeObjectIdNode(defender));
  DebugLine(2);
  for (auto it = results_.Begin(); !it.IsEnd(); it.PostIncrement()) add(KW_BATTLE_RESULT, it.GetElement()->Write());
  DebugLine(3);
  return block;
}

int CWar::Read(CParser& parser) {
  // This date stands unless a start date statement replaces it.
  startDate = EventHooks().Today();
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // An answer of 1 from EndOfBlock means going on to the next statement; any other value
      // becomes the result of the whole read.
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const uint32_t key = parser.lhs.id;
    int answer = 0;
    switch (key) {
      case KW_ID: {
        if (!OpensBlock(parser)) break;
        CObjectId id;
        answer = ReadHandleValue(parser, id);
        Register(id);
        break;
      }
      case KW_TYPE:
        // A block found in place of the number is skipped, and type keeps its value.
        if (OpensBlock(parser))
          answer = SkipValue(parser);
        else
          type = uint32_t(StringToInt(parser.rhs.text));
        break;
      case KW_STARTDATE:
        answer = ReadDateValue(parser, startDate);
        break;
      case KW_ATTACKER:
        answer = ReadHandleValue(parser, attacker);
        break;
      case KW_DEFENDER:
        answer = ReadHandleValue(parser, defender);
        break;
      case KW_BATTLE_RESULT: {
        if (!OpensBlock(parser)) break;
        auto* result = new CBattleResult();
        // The result joins the list before it is read, so the list holds it even when reading
        // fails.
        results_.AddTail(result);
        answer = FinishBlock(parser, result->Read(parser));
        break;
      }
      default:
        parser.ReportError("unknown lhs in scenario file (war)");
        // An unknown key ends the read: -2 when its value could be skipped, -1 when even that
        // failed.
        return SkipValue(parser) == 0 ? -2 : -1;
    }
    // Only -1 stops the loop; other answers are dropped and the next statement is read.
    if (answer == -1) return -1;
  }
}
