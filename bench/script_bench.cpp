/*
 * Times reading and writing of script text over one synthetic saved game. The reading benches
 * generate the text, put it in a temporary file and open that file anew in every iteration, so
 * opening and reading it count in the result. The writing benches build a node tree of nearly the
 * same content once, outside the timed loop, and print it through a new parser opened for writing
 * each time. The reading benches need the keyword dictionary built first; rates are in bytes of
 * the file involved.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/date.h"
#include "core/keyword_ids.h"
#include "core/keyword_table.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/script_writer.h"

namespace {

// A saved game in miniature, repeated to several megabytes: nested blocks of keywords, numbers,
// words, quoted texts and comments, as the game's largest files hold them.
std::string MakeScript(int provinces) {
  std::string text;
  // A province takes at most about 350 bytes, so 400 each spares the string any regrowth: 20,000
  // provinces reserve 8 MB and fill about 6.6 MB.
  text.reserve(size_t(provinces) * 400);
  for (int i = 0; i < provinces; ++i) {
    const std::string n = std::to_string(i);
    text += "province = {\r\n";
    text += "    id = " + n + " \r\n";
    text += "    owner = NOR controller = \"NOR\" culture = norse religion = catholic \r\n";
    text += "    date = { year = 1066 month = september day = " + std::to_string(i % 30) + " } \r\n";
    text += "    # the tax roll of " + n + "\r\n";
    // The list opens with a number, which sends ReadAnyBlock down its token-by-token branch; date
    // and history take the recursive one.
    text += "    tax = 12.500 manpower = -3 values = { 1 2 3 4 5 6 7 8 } \r\n";
    text += "    name = \"Province " + n + " by the sea\" history = { event = yes flag = no } \r\n";
    text += "} \r\n";
  }
  return text;
}

// Once per process, as at start-up.
void EnsureKeywords() {
  // The comma expression runs the build and yields true; a function-local static is initialised
  // once, however often the benches are called.
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
}

void BM_LexScript(benchmark::State& state) {
  EnsureKeywords();
  const auto path = std::filesystem::temp_directory_path() / "vordane-bench-script.txt";
  const std::string script = MakeScript(int(state.range(0)));
  // The temporary stream is closed at the end of this statement, so the whole text is in the file
  // before a lexer opens it. Binary mode keeps each \r\n as written, so script.size() is also the
  // file's size.
  std::ofstream(path, std::ios::binary) << script;

  int64_t tokens = 0;
  for (auto _ : state) {
    CLexer lexer(path.c_str(), "r");
    uint32_t sum = 0;
    while (lexer.NextToken()) {
      // Summing the ids gives the loop a result that DoNotOptimize can hold on to; unsigned
      // overflow merely wraps.
      sum += lexer.Current().id;
      ++tokens;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script.size()));
  state.counters["file_MB"] = double(script.size()) / 1e6;
  // The count runs over all iterations, and kIsRate divides it by the measured time, giving tokens
  // per second.
  state.counters["tokens"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LexScript)->Arg(20000)->Unit(benchmark::kMillisecond);

// Reads a block after its "{" as the game's readers do: statements, with lists of bare values taken
// token by token. Answers the number of statements.
int64_t ReadAnyBlock(CParser& parser) {
  CLexer& lexer = parser.Lexer();
  // Counts nested statements too. A province of MakeScript gives 17: itself, its ten other single
  // entries and blocks before the name, and so on down to event and flag inside history.
  int64_t statements = 0;
  for (;;) {
    switch (parser.ReadStatement()) {
      case STATEMENT_READ:
        ++statements;
        // This break leaves only the switch; the loop goes on with the next statement.
        if (parser.rhs.id != TOKEN_OPEN_BRACE) break;
        if (lexer.PeekToken().id == TOKEN_NUMBER) {
          // Drops the values up to and including the closing brace, and also stops if the input
          // ends first. The list counts as one statement, its values as none.
          while (lexer.NextToken() && lexer.Current().id != TOKEN_CLOSE_BRACE) {
          }
        } else {
          statements += ReadAnyBlock(parser);
        }
        break;
      case STATEMENT_BLOCK_END:
        // The block's end is reported with its brace still to be taken; taking it here lets the
        // calling level go on behind the block.
        lexer.NextToken();
        return statements;
      // The outermost call ends here, since the file has no brace around its provinces.
      case STATEMENT_INPUT_END:
        return statements;
      default:
        break;
    }
  }
}

void BM_ParseScript(benchmark::State& state) {
  EnsureKeywords();
  const auto path = std::filesystem::temp_directory_path() / "vordane-bench-parse.txt";
  const std::string script = MakeScript(int(state.range(0)));
  std::ofstream(path, std::ios::binary) << script;

  int64_t statements = 0;
  for (auto _ : state) {
    CParser parser(path.c_str(), "r");
    statements += ReadAnyBlock(parser);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script.size()));
  state.counters["file_MB"] = double(script.size()) / 1e6;
  state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ParseScript)->Arg(20000)->Unit(benchmark::kMillisecond);

// The save tree of the same miniature saved game.
CSaveBlockNode* MakeSaveTree(int provinces) {
  CSaveBlockNode* root = new CSaveBlockNode();
  for (int i = 0; i < provinces; ++i) {
    CSaveBlockNode* province = new CSaveBlockNode();
    // The entries follow MakeScript's order but leave out the controller and the comment line, and
    // the owner is an object id instead of a tag, so the written size differs from the text
    // benches' size.
    province->AddChild(new CSavePairNode(KW_ID, new CSaveIntNode(i)));
    province->AddChild(new CSavePairNode(KW_OWNER, MakeObjectIdNode({4, i})));
    province->AddChild(new CSavePairNode(KW_CULTURE, new CSaveKeywordNode("norse")));
    province->AddChild(new CSavePairNode(KW_RELIGION, new CSaveKeywordNode(KW_CATHOLIC)));
    // Day i % 30 as in the text; month 8 is its september, counted from 0.
    province->AddChild(new CSavePairNode(KW_DATE, CDate(int8_t(i % 30), 8, 1066).Write()));
    province->AddChild(new CSavePairNode(KW_TAX, new CSaveFloatNode(12.5f)));
    province->AddChild(new CSavePairNode(KW_MANPOWER, new CSaveIntNode(-3)));
    CSaveBlockNode* values = new CSaveBlockNode();
    for (int v = 1; v <= 8; ++v) values->AddChild(new CSaveIntNode(v));
    province->AddChild(new CSavePairNode(KW_VALUES, values));
    const std::string name = "Province " + std::to_string(i) + " by the sea";
    province->AddChild(new CSavePairNode(KW_NAME, new CSaveStringNode(name.c_str())));
    CSaveBlockNode* history = new CSaveBlockNode();
    history->AddChild(new CSavePairNode(KW_EVENT, new CSaveBoolNode(true)));
    history->AddChild(new CSavePairNode(KW_FLAG, new CSaveBoolNode(false)));
    province->AddChild(new CSavePairNode(KW_HISTORY, history));
    root->AddChild(new CSavePairNode(KW_PROVINCE, province));
  }
  return root;
}

// Into a file on disk, as a saved game goes; and into /dev/null, which leaves the printer alone.
void WriteSaveTree(benchmark::State& state, const std::filesystem::path& path) {
  CSaveBlockNode* tree = MakeSaveTree(int(state.range(0)));
  const auto sized = std::filesystem::temp_directory_path() / "vordane-bench-size.txt";
  {
    // A first, untimed write finds the size, since /dev/null has none to ask for. The scope
    // destroys the parser before file_size looks at the file.
    CParser parser(sized.c_str(), "w");
    WriteNode(parser, *tree);
  }
  const auto bytes = int64_t(std::filesystem::file_size(sized));
  std::filesystem::remove(sized);
  for (auto _ : state) {
    CParser parser(path.c_str(), "w");
    if (WriteNode(parser, *tree) != 0) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  state.counters["file_MB"] = double(bytes) / 1e6;
  // The tree from MakeSaveTree belongs to this function and is used unchanged by every iteration.
  delete tree;
}

void BM_WriteSaveTree(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "vordane-bench-write.txt";
  WriteSaveTree(state, path);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteSaveTree)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PrintSaveTree(benchmark::State& state) { WriteSaveTree(state, "/dev/null"); }
BENCHMARK(BM_PrintSaveTree)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
