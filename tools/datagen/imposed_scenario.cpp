/*
 * Derives new scenario files from the 1066 sample by exact text replacement, without parsing it.
 * Both public functions read the whole sample from the scenarios folder into a string, edit that
 * string, and write the results out as new files, so the sample itself stays untouched and must
 * already exist. A checked replacement that finds nothing makes them return false before they
 * write a file. The first function also writes a binary settings record built in memory; the
 * second makes one edited base text and stamps several copies from it.
 */
#include "imposed_scenario.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Replaces the first occurrence; false when the text is not there, so that a changed sample is noticed.
bool ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // Callers change the text in sequence, so a miss here can leave earlier replacements in place;
  // the string is then only good for discarding.
  if (at == std::string::npos) {
    std::fprintf(stderr, "datagen: sample_1066.qzg has no \"%s\"\n", from.c_str());
    return false;
  }
  text.replace(at, from.size(), to);
  return true;
}

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  // Least significant byte first, whatever the host's byte order: 460 (0x1CC) becomes CC 01 00 00.
  // The caller must leave room for four bytes from the offset, as the indexing is unchecked.
  for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

// The settings record: format 151, 460 bytes, 103 message types, every message shown in the log.
std::vector<uint8_t> OptionRecord() {
  std::vector<uint8_t> bytes(460, 0);
  PutU32(bytes, 0, 151);
  PutU32(bytes, 4, 460);
  PutU32(bytes, 8, 103);
  // One byte per message type, filling bytes 16 to 118; what no line here sets stays zero.
  for (size_t i = 0; i < 103; ++i) bytes[16 + i] = 1;
  const struct {
    size_t offset;
    uint32_t value;
  } words[] = {{424, 2}, {428, 2}, {432, 3}, {436, 80}, {440, 60}, {444, 1}, {448, 1}};
  for (const auto& word : words) PutU32(bytes, word.offset, word.value);
  return bytes;
}

bool Write(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  // Closing flushes the buffer, so a failure that shows only then is still caught by the test
  // below. A failed open also ends up there.
  out.close();
  if (!out) std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
  return bool(out);
}

}  // namespace

bool MakeImposedScenario(const std::filesystem::path& root) {
  const std::filesystem::path folder = root / "scenarios";
  std::ifstream in(folder / "sample_1066.qzg", std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "datagen: no scenarios/sample_1066.qzg to copy\n");
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Binary reading keeps any carriage returns, so inserted lines can use the same line ending as
  // the sample.
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  // The unquoted and the quoted name are separate texts, so the first replacement cannot use up
  // the second's match. The last inserted line has no line ending because the sample's own follows
  // it.
  const bool ok = ReplaceOnce(text, "name = SCEN_1066", "name = SCEN_IMPOSED") &&
                  ReplaceOnce(text, "    name = \"SCEN_1066\"", "    name = \"SCEN_IMPOSED\"" + eol +
                                                                     "    optionmode = 1" + eol +
                                                                     "    set_difficulty = 2" + eol +
                                                                     "    set_gamespeed = 1" + eol +
                                                                     "    optionfile = \"scenarios\\sample_imposed.cfg\"") &&
                  ReplaceOnce(text, "option = { tag = historical name = \"Historical rulers\" status = yes }",
                              "option = { tag = historical name = OPTION_HISTORICAL status = yes }");
  if (!ok) return false;
  const std::vector<uint8_t> record = OptionRecord();
  return Write(folder / "sample_imposed.qzg", text.data(), text.size()) &&
         Write(folder / "sample_imposed.cfg", record.data(), record.size());
}

bool MakeTutorialChapters(const std::filesystem::path& root) {
  std::ifstream in(root / "scenarios" / "sample_1066.qzg", std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "datagen: no scenarios/sample_1066.qzg to copy\n");
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!ReplaceOnce(text, "    tutorial = no", "    tutorial = yes")) return false;
  // Sweden alone is offered; the other realms of the header go.
  for (const char* tag : {"FRAN", "GERM", "BYZA", "NORM", "BOUR", "FLAN", "C113"}) {
    const size_t at = text.find(std::string("    ") + tag + " = { gender");
    // A missing tag passes its npos on to the end position, so one test covers both a missing
    // entry and a last line without a newline.
    const size_t end = at == std::string::npos ? at : text.find('\n', at);
    if (end == std::string::npos) {
      std::fprintf(stderr, "datagen: sample_1066.qzg's header does not offer %s\n", tag);
      return false;
    }
    // Removes a single line with its newline, so each realm's entry has to stand on one line.
    text.erase(at, end + 1 - at);
  }
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  // Every chapter begins with one army of Swedish militia in Uppland, led by the king's eldest son,
  // Stenkil.
  const std::string army = "    unit = {" + eol + "        id = { type = 4712 id = 16 }" + eol +
                           "        name = \"Army of Uppland\"" + eol + "        location = 151" + eol +
                           "        division = {" + eol + "            id = { type = 4712 id = 17 }" + eol +
                           "            name = \"Levy of Uppland\"" + eol + "            location = 151" + eol +
                           "            leader = { type = 10 id = 100 }" + eol + "            culture = swedish" + eol +
                           "            home = 151" + eol + "            strength = { militia = 1000 }" + eol +
                           "            morale = 1.000" + eol + "        }" + eol + "    }" + eol;
  const std::string owned = "    controlledprovinces = { 151 152 153 154 155 }" + eol;
  // The searched text includes the line ending, so the army block starts on a line of its own
  // right after the province list.
  if (!ReplaceOnce(text, owned, owned + army)) return false;
  // The chapter's name, and the script it runs (none: db\tutorial.csv, chapter 1's steps).
  const auto chapter = [&](const std::string& name, const std::string& script) {
    // Works on a copy, so every chapter starts from the same base and still contains the names to
    // replace.
    std::string copy = text;
    ReplaceOnce(copy, "name = SCEN_1066", "name = " + name);
    ReplaceOnce(copy, "    name = \"SCEN_1066\"", "    name = \"" + name + "\"");
    if (!script.empty())
      ReplaceOnce(copy, "    tutorial = yes", "    tutorial = yes" + eol + "    tutorialfile = \"" + script + "\"");
    return copy;
  };
  std::filesystem::create_directories(root / "tutorial");
  bool ok = true;
  for (int k = 1; k <= 6; ++k) {
    const std::string n = std::to_string(k);
    const std::string copy = chapter("TUT_CHAPTER" + n, "tutorial\\chapter" + n + ".csv");
    // Writing comes before the test of ok, so one failed chapter does not keep the later ones from
    // being written.
    ok = Write(root / "tutorial" / ("Chapter" + n + ".qzg"), copy.data(), copy.size()) && ok;
  }
  // The single-player list's way into the tutorial.
  const std::string first = chapter("TUT_SCENARIO", "");
  ok = Write(root / "scenarios" / "sample_tutorial.qzg", first.data(), first.size()) && ok;
  return ok;
}
