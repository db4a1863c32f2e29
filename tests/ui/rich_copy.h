#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// Rewrites the copied 1066 scenario (the current folder's) before the game reads it.
inline void EditSample(const std::function<void(std::string&)>& edit) {
  const char* path = "scenarios/sample_1066.qzg";
  std::stringstream in;
  in << std::ifstream(path, std::ios::binary).rdbuf();
  std::string text = in.str();
  edit(text);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The score line of the character's block replaced.
inline void SetScore(std::string& text, uint32_t character, const std::string& score) {
  const size_t block = text.find("id = { type = 10 id = " + std::to_string(character) + " }");
  const size_t line = text.find("score = {", block);
  const size_t end = text.find('}', line);
  ASSERT_NE(block, std::string::npos);
  text.replace(line, end + 1 - line, score);
}

// The rich copy: the king of France with gold, prestige and piety to spare, the pope with 100 prestige,
// and the king as the papacy's controller.
inline void MakeRichCopy() {
  EditSample([](std::string& text) {
    SetScore(text, 3, "score = { gold = 1000.000 prestige = 200.000 piety = 100.000 }");
    SetScore(text, 109, "score = { gold = 150.000 prestige = 100.000 piety = 25.000 }");
    // After the block's opening line, whatever its line end.
    const size_t global = text.find('\n', text.find("globaldata = {"));
    ASSERT_NE(global, std::string::npos);
    text.insert(global + 1, "    papacy = { control = { type = 10 id = 3 } }\r\n");
  });
}
