/*
 * Turns the text of a saved game into a tree that tests can query by key. ReadSave cuts the text
 * into tokens, and ReadBlock then walks them recursively with one shared position, making each
 * brace pair a nested node. Queries look at direct children only and hand out pointers into the
 * tree, so the tree must outlive them. Malformed text raises no error: an unclosed block just ends
 * with the input.
 */
#pragma once

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

// A saved game or scenario as a tree: "key = value", "key = { ... }" and bare values in lists.
struct SaveNode {
  std::string key;
  std::string value;
  std::vector<SaveNode> children;

  const SaveNode* Find(const std::string& name) const {
    for (const SaveNode& child : children)
      if (child.key == name) return &child;
    return nullptr;
  }
  std::vector<const SaveNode*> All(const std::string& name) const {
    std::vector<const SaveNode*> found;
    for (const SaveNode& child : children)
      if (child.key == name) found.push_back(&child);
    return found;
  }
  // A missing key and a key holding a block both give an empty string; use Find to tell them
  // apart.
  std::string Text(const std::string& name) const {
    const SaveNode* child = Find(name);
    return child ? child->value : "";
  }
};

inline std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '{' || c == '}' || c == '=') {
      tokens.emplace_back(1, c);
      ++i;
    } else if (c == '"') {
      const size_t end = text.find('"', i + 1);
      const size_t stop = end == std::string::npos ? text.size() : end + 1;
      // The quotes stay in the token, so a quoted brace is never taken for the end of a block.
      tokens.push_back(text.substr(i, stop - i));
      i = stop;
    } else {
      size_t end = i;
      while (end < text.size() && std::string(" \t\r\n{}=\"").find(text[end]) == std::string::npos) ++end;
      tokens.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

// Returns with at just past the closing brace, where the caller goes on.
inline void ReadBlock(const std::vector<std::string>& tokens, size_t& at, SaveNode& into) {
  while (at < tokens.size()) {
    const std::string& token = tokens[at++];
    if (token == "}") return;
    SaveNode node;
    if (at < tokens.size() && tokens[at] == "=") {
      node.key = token;
      ++at;
      if (at < tokens.size() && tokens[at] == "{") {
        ++at;
        ReadBlock(tokens, at, node);
      } else if (at < tokens.size()) {
        node.value = tokens[at++];
      }
    } else {
      node.value = token;
    }
    into.children.push_back(std::move(node));
  }
}

inline SaveNode ReadSave(const std::string& text) {
  const std::vector<std::string> tokens = Tokens(text);
  SaveNode root;
  size_t at = 0;
  ReadBlock(tokens, at, root);
  return root;
}

// { year = Y month = <name> day = D } as a comparable triple; zeros without a date.
inline std::tuple<int, int, int> DateOf(const SaveNode* date) {
  static const char* const months[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};
  if (!date) return {0, 0, 0};
  // Months count from 0, so January 3, 1066 gives {1066, 0, 3}; an unknown month name stays -1 and
  // sorts before January.
  int month = -1;
  for (int m = 0; m < 12; ++m)
    if (date->Text("month") == months[m]) month = m;
  return {std::atoi(date->Text("year").c_str()), month, std::atoi(date->Text("day").c_str())};
}
