// db\character_names.csv of any content: the load ends, and every culture and sex, in range or not,
// draws a name that ends inside its list.

#include <cstring>
#include <string_view>

#include "character/first_names.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/character_names.csv", std::string_view(reinterpret_cast<const char*>(data), size));
  LoadFirstNames();
  for (uint32_t female = 0; female < 3; ++female)
    for (uint32_t culture = 0; culture < 52; ++culture) {
      const char* name = RandomFirstName(culture, female);
      FUZZ_CHECK(name != nullptr);
      FUZZ_CHECK(std::strlen(name) < 256);
    }
  run.Write("db/character_names.csv", "#;;\r\n");
  LoadFirstNames();
  return 0;
}
