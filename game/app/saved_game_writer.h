#pragma once

class CParser;
class CSaveNode;

// Writes the running game into a parser opened for writing, in the order the reader needs: name,
// header, globaldata, the 1,004 province slots, relations, characters, titles, the dynasties' include,
// countries, the events' include, the interface (not in multiplayer games) and the combats. The blocks
// come from their owners through the game hooks. Answers 0, or -2 at the first failed write, after
// which only the two include lines are still written.
int WriteSavedGame(CParser& parser);
// A new block (count 0): the pointer, the map's scroll centre and zoom, the tutorial step in a tutorial
// scenario, and the ten unit groups "group1" .. "group9", "group0".
CSaveNode* WriteInterfaceBlock();
