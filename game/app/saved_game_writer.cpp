/*
 * Prints the running game as a text of key = value sections. WriteSavedGame goes through a fixed
 * sequence of steps, most of which ask a game hook for a block, put it under the step's keyword
 * and hand it to the parser through the small helpers. Those helpers take over the nodes they are
 * given and let go of them whether or not they were printed. The result of one step decides
 * whether the next runs, with the two include lines as the exception. WriteInterfaceBlock gathers
 * several hooks into a single section.
 */
#include "app/saved_game_writer.h"

#include <cstdint>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/script_writer.h"
#include "core/switches.h"
#include "core/token.h"

namespace {

constexpr uint32_t UnitGroupCount = 10;

// Tries every newline even after one has failed; a later success does not wipe out an earlier -2.
int LineFeeds(CParser& parser, uint32_t count) {
  int answer = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (WriteTokenText(parser, TOKEN_NEWLINE, "\n") != 0) answer = -2;
  return answer;
}

// key = value, the value taken over (null: an empty block); released once printed.
int WriteSection(CParser& parser, uint32_t key, CSaveNode* value) {
  // The pair becomes the value's owner, so releasing the pair lets go of the value too. The caller
  // must not use the value after this call, even when the write fails.
  auto* pair = new CSavePairNode(key, value ? value : new CSaveBlockNode());
  const int answer = WriteNode(parser, *pair);
  pair->Release();
  return answer;
}

// Two newlines, then the section.
int WriteSeparatedSection(CParser& parser, uint32_t key, CSaveNode* value) {
  if (LineFeeds(parser, 2) != 0) {
    // The value was already handed over but will not be printed. Putting it into a pair and
    // releasing that pair frees it the same way WriteSection does; a plain return would leak it.
    if (value) (new CSavePairNode(key, value))->Release();
    return -2;
  }
  return WriteSection(parser, key, value);
}

// Each block of the source as its own section; the source stops at the first failure.
int WriteSections(CParser& parser, uint32_t key, const CGameHooks::BlockSource& source) {
  int answer = 0;
  if (!source) return 0;
  // The callback answers true to ask for the next block and false to stop. A null block still
  // prints, as an empty section.
  source([&](CSaveNode* block) {
    // Reached only when the source goes on calling after a false. The extra block belongs to this
    // callback, so it is released unprinted, and the first error stays in answer.
    if (answer != 0) {
      if (block) (new CSavePairNode(key, block))->Release();
      return false;
    }
    answer = WriteSeparatedSection(parser, key, block);
    return answer == 0;
  });
  return answer;
}

// The calls are not tied to a step's result: with the debug switch on, the line is logged even
// when its step failed or was skipped.
void Progress(const char* line) {
  if (DebugSwitch()) LogDebug("%s", line);
}

// Carries on after a failure, so the include line is tried even if a newline before it failed. One
// failure among the three writes makes the answer -2.
int WriteInclude(CParser& parser, const char* file, uint32_t before, uint32_t after) {
  int answer = LineFeeds(parser, before);
  if (WriteSection(parser, KW_INCLUDE, new CSaveStringNode(file)) != 0) answer = -2;
  if (LineFeeds(parser, after) != 0) answer = -2;
  return answer;
}

}  // namespace

// The first failure stays in answer to the end. Ordinary steps run only while it is 0, so the
// hooks behind a failed step are not called; the include steps test the open file instead, and can
// set answer to -2 but not back to 0. A missing hook is no failure: globaldata and relations then
// come out as empty blocks, and the repeated sections are left out.
int WriteSavedGame(CParser& parser) {
  const CGameHooks& hooks = GameHooks();
  // 1.
  const char* name = hooks.gameName ? hooks.gameName() : "";
  int answer = WriteSection(parser, KW_NAME, new CSaveStringNode(name ? name : ""));
  Progress("Saving: Name Written\n");
  // 2.
  if (answer == 0)
    answer = LineFeeds(parser, 1) == 0 ? WriteSection(parser, KW_HEADER, ScenarioInfoOrEmpty().Write()) : -2;
  Progress("Saving: Header Written\n");
  // 3.
  if (answer == 0)
    answer = WriteSeparatedSection(parser, KW_GLOBALDATA, hooks.globalDataBlock ? hooks.globalDataBlock() : nullptr);
  Progress("Saving: Globaldata Written\n");
  // 4.
  if (answer == 0) answer = WriteSections(parser, KW_PROVINCE, hooks.provinceBlocks);
  Progress("Saving: Provinces Written\n");
  // 5.
  if (answer == 0)
    answer = WriteSeparatedSection(parser, KW_RELATIONS, hooks.writeRelations ? hooks.writeRelations() : nullptr);
  Progress("Saving: Relations Written\n");
  // 6.
  if (answer == 0) answer = WriteSections(parser, KW_CHARACTER, hooks.characterBlocks);
  Progress("Saving: Characters Written\n");
  // 7.
  if (answer == 0) answer = WriteSections(parser, KW_TITLE, hooks.titleBlocks);
  Progress("Saving: Titles Written\n");
  // 8. The dynasties come back from the game's own file, after all characters and titles.
  if (parser.Lexer().IsOpen() && WriteInclude(parser, "db\\dynasties.txt", 3, 2) != 0) answer = -2;
  // 9. - 10.
  if (answer == 0) answer = LineFeeds(parser, 1);
  // WriteSections puts two newlines before each block, so the first country comes 2 + 1 + 2 = 5
  // line feeds after the include.
  if (answer == 0) answer = WriteSections(parser, KW_COUNTRY, hooks.countryBlocks);
  // 11.
  if (parser.Lexer().IsOpen() && WriteInclude(parser, "db\\events.txt", 2, 3) != 0) answer = -2;
  Progress("Saving: Countries Written\n");
  // 12.
  if (answer == 0 && !IsMultiplayerGame()) answer = WriteSeparatedSection(parser, KW_INTERFACE, WriteInterfaceBlock());
  // 13.
  if (answer == 0) answer = WriteSections(parser, KW_COMBAT, hooks.combatBlocks);
  Progress("Saving: Combats Written");
  return answer;
}

CSaveNode* WriteInterfaceBlock() {
  const CGameHooks& hooks = GameHooks();
  auto* block = new CSaveBlockNode();
  const CPoint mouse = hooks.mousePosition ? hooks.mousePosition() : CPoint();
  // ReadInterfaceBlock parses this point but hands only the map's point to a hook.
  block->AddChild(new CSavePairNode(KW_MOUSE, mouse.Write()));
  const CPoint map = hooks.mapScroll ? hooks.mapScroll() : CPoint();
  block->AddChild(new CSavePairNode(KW_MAP, map.Write()));
  block->AddChild(new CSavePairNode(KW_ZOOM, new CSaveIntNode(hooks.mapZoom ? hooks.mapZoom() : 0)));
  // Without a tutorial scenario or the hook the key is left out, and reading the file back then
  // does not call setTutorialStep.
  if (IsTutorialScenario() && hooks.tutorialStep)
    block->AddChild(new CSavePairNode(KW_TUTORIAL, new CSaveIntNode(hooks.tutorialStep())));
  // group1 .. group9, then group0: the keys follow each other, group0 last.
  for (uint32_t n = 1; n <= UnitGroupCount; ++n) {
    const uint32_t group = n % UnitGroupCount;
    // A group without units still gets its block, so all ten keys are written. Each unit is one id
    // pair; ReadUnitGroup drops the ids whose unit no longer exists.
    auto* ids = new CSaveBlockNode();
    if (hooks.unitGroup)
      for (const CObjectId& id : hooks.unitGroup(group)) ids->AddChild(new CSavePairNode(KW_ID, MakeObjectIdNode(id)));
    block->AddChild(new CSavePairNode(KW_GROUP1 + n - 1, ids));
  }
  return block;
}
