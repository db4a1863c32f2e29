#pragma once

#include <memory>
#include <string>

#include "core/parser.h"
#include "core/save_node.h"
#include "core/script_writer.h"
#include "support/keywords.h"
#include "support/temp_dir.h"

// A parser reading the given script text from a file of the temporary folder.
inline std::unique_ptr<CParser> ParserOver(const TempDir& dir, const std::string& text,
                                           const char* name = "script.txt") {
  EnsureKeywordDictionary();
  dir.Write(name, text);
  return std::make_unique<CParser>(name, "r");
}

// The bytes that WriteNode prints for the node into a fresh file; its answer goes to *result.
inline std::string PrintNode(const TempDir& dir, const CSaveNode& node, int* result = nullptr) {
  {
    CParser parser("printed.txt", "w");
    const int answer = WriteNode(parser, node);
    if (result) *result = answer;
  }
  return dir.Read("printed.txt");
}
