#pragma once

class CParser;

// Scenarios and saved games are one format: top-level statements keyword = value, each handed by its
// keyword to the reader of the object it describes (the game hooks' block readers; an empty one passes
// its block over). Includes are read as nested files. Errors are reported through the parser.
//
// A file's order matters: "globaldata" before any "character" (the birth-date test), every
// "character" and "title" before the first "dynasty" of the same file (the fix-ups), "header" first
// or second (the front end reads only two statements).

// Top-level statements until the end of the file or an error, then the rebuild steps (the table of
// living characters, every country's characters and court). Answers 0.
int ReadScenario(CParser& parser);
// One top-level statement: 0 handled (also when its block reported errors), -1 the end of the file,
// -2 an error that ends this file.
int LoadScenarioFile(CParser& parser);
// The first statement of a file, for the front end's list of files.
int ReadTopLevelObject(CParser& parser);
// The first two statements (normally name and header), for the front end.
void ReadScenarioHeading(CParser& parser);

// After the "{" of a title, country or province statement: the first statement must be its tag (its
// id for a province), then the block goes to its owner. Answer 0, or -2 when the first statement is
// another (reported; the rest of the block is left to the top-level reader).
int ReadTitleBlock(CParser& parser);
int ReadCountryBlock(CParser& parser);
int ReadProvinceBlock(CParser& parser);
// After the "{" of the interface statement of a saved game: map position and zoom, tutorial step and
// the ten unit groups. Answers 0 at its "}", -1 at the end of input, -2 at an unknown key.
int ReadInterfaceBlock(CParser& parser);

// Includes nest at most this deep below the game's file.
inline constexpr int MaxIncludeDepth = 16;
