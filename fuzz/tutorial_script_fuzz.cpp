// db\tutorial.csv of any content: the tutorial's script reader turns it into steps whose parameter
// lists stay within a line's nineteen fields and whose province lists hold provinces only.

#include <string_view>

#include "fuzz_support.h"
#include "map/province.h"
#include "ui/tutorial/tutorial_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/tutorial.csv", std::string_view(reinterpret_cast<const char*>(data), size));
  TutorialQueue queue;
  const bool read = LoadTutorialScript("", queue);
  FUZZ_CHECK(read == !queue.empty());
  for (const auto& step : queue) {
    FUZZ_CHECK(step->values.Count() <= 19);
    FUZZ_CHECK(step->keys.IsEmpty() || step->keys.Count() == 2);
    FUZZ_CHECK(step->command >= TUT_UNKNOWN && step->command <= TUT_FINISH_BUILD && step->command != 10);
    if (step->command == TUT_ADD_ARROWS_PID || step->command == TUT_SET_PROVINCE_IW || step->command == TUT_BUILD_ARMY)
      for (auto it = step->values.Begin(); !it.IsEnd(); it.PostIncrement())
        FUZZ_CHECK(it.GetElement() >= 1 && it.GetElement() <= MaxProvinceId);
  }
  return 0;
}
