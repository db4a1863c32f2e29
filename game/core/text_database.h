#pragma once

#include <memory>
#include <vector>

#include "core/string_tree.h"

// Every text the game shows, by key, in one language at a time. The texts come from the language files
// under config\: semicolon tables whose lines hold a key and the text in ten languages, one column
// each. Inside a text "\n" (backslash, n) is a line break, stored as CR LF; a line whose key is "#EOF"
// ends a file; lines whose key begins with '#', is empty or has one character are comments.
class CTextDatabase : public CStringTree<char> {
public:
  static constexpr int LanguageCount = 10;
  static constexpr uint32_t KeySize = 256;    // 255 characters; longer keys are cut
  static constexpr uint32_t TextSize = 8192;  // 8,191 characters; longer texts are cut
  // The answer for a key that is not there; callers compare with it, never free it.
  static constexpr char UnknownText[] = "UNKNOWN STRING WANTED\n";
  // Loaded in this order. A key found twice keeps one of its texts, which one is not defined.
  static constexpr const char* LanguageFiles[] = {
      "config\\modtext.csv",        "config\\text.csv",
      "config\\messages.csv",       "config\\event_text.csv",
      "config\\province_names.csv", "config\\unit_names.csv",
      "config\\world_names.csv",    "config\\provinceimprovement_names.csv",
      "config\\law_names.csv",      "config\\trait_names.csv",
      "config\\advance_names.csv",  "config\\provinceeffects_names.csv",
      "config\\extra_text.csv",     "config\\solvane.csv",
  };

  CTextDatabase() = default;
  ~CTextDatabase() override;

  // The text of the key in the loaded language, or UnknownText. The text stays valid until the
  // program ends, also across reloads.
  const char* GetText(const char* key) const;
  // Replaces the content with the texts of one language column (0 to 9) from every language file;
  // a missing file is skipped without a word. A column outside 0 to 9 answers false and loads nothing.
  bool Load(int language);
  // Adds the records of one file.
  void LoadLanguageFile(const char* fileName, int language);

protected:
  void DeleteValue(char* text) override { delete[] text; }
  void DropReplacedValue(char* text) override { Retire(text); }

private:
  // Callers keep the texts they were given (windows, message lines), so a text that leaves the tree
  // lives on until exit.
  void Retire(char* text);
  void RetireAll();

  std::vector<std::unique_ptr<char[]>> retired_;
};

// The game's one text database.
CTextDatabase& TextDatabase();
// A language text by key: null where the language has none.
inline const char* Text(const char* key) { return TextDatabase().GetText(key); }
