#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/keyword_table.h"
#include "core/lexer.h"

namespace {

// A saved game in miniature, repeated to several megabytes: nested blocks of keywords, numbers,
// words, quoted texts and comments, as the game's largest files hold them.
std::string MakeScript(int provinces) {
  std::string text;
  text.reserve(size_t(provinces) * 400);
  for (int i = 0; i < provinces; ++i) {
    const std::string n = std::to_string(i);
    text += "province = {\r\n";
    text += "    id = " + n + " \r\n";
    text += "    owner = NOR controller = \"NOR\" culture = norse religion = catholic \r\n";
    text += "    date = { year = 1066 month = september day = " + std::to_string(i % 30) + " } \r\n";
    text += "    # the tax roll of " + n + "\r\n";
    text += "    tax = 12.500 manpower = -3 values = { 1 2 3 4 5 6 7 8 } \r\n";
    text += "    name = \"Province " + n + " by the sea\" history = { event = yes flag = no } \r\n";
    text += "} \r\n";
  }
  return text;
}

void BM_LexScript(benchmark::State& state) {
  static const bool built = (BuildKeywordDictionary(), true);  // once, as at start-up
  benchmark::DoNotOptimize(built);
  const auto path = std::filesystem::temp_directory_path() / "vordane-bench-script.txt";
  const std::string script = MakeScript(int(state.range(0)));
  std::ofstream(path, std::ios::binary) << script;

  int64_t tokens = 0;
  for (auto _ : state) {
    CLexer lexer(path.c_str(), "r");
    uint32_t sum = 0;
    while (lexer.NextToken()) {
      sum += lexer.Current().id;
      ++tokens;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script.size()));
  state.counters["file_MB"] = double(script.size()) / 1e6;
  state.counters["tokens"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LexScript)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
