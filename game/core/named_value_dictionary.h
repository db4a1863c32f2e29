#pragma once

#include <cstdint>

#include "core/save_node.h"
#include "core/saveable.h"
#include "core/string_tree.h"

class CParser;

// One named counter of the game state.
struct CNamedValue {
  static constexpr uint32_t NameSize = 256;  // 255 characters; longer names are cut

  char name[NameSize] = {};
  int16_t value = 0;
};

// The game state's flags: any name with a signed 16-bit value, which scripted events set, raise and
// test. Names compare without regard to ASCII case. A flag once named stays until the program ends,
// across games; the dictionary owns its entries.
//
// A name is cut to 255 characters before it is looked up, so a longer name always finds the entry its
// first 255 characters name. An empty name cannot be stored: Set and Increase do nothing with it and
// AtLeast answers false.
class CNamedValueDictionary : public CStringTree<CNamedValue>, public CSaveable {
public:
  CNamedValueDictionary() = default;
  ~CNamedValueDictionary() override { RemoveAll(); }

  void Set(const char* name, int16_t value);
  // Adds in 16 bits, 32767 + 1 wrapping to -32768; an absent name starts from 0.
  void Increase(const char* name, int16_t amount);
  // Signed comparison. An absent name answers false, even against a threshold of 0 or less, and is
  // added with 0.
  bool AtLeast(const char* name, int16_t threshold);

  // Reads the block after its "{" up to its "}": name = yes, no or a number (its low 16 bits; a value
  // that is none of these gives 0). Names already present take the value read. At the end of input
  // the flags read so far are kept.
  void Read(CParser& parser);
  // A new block (count 0): name = value for every flag, in tree order.
  CSaveBlockNode* Write() const override;

protected:
  void DropReplacedValue(CNamedValue* value) override { delete value; }

private:
  // The entry of the name, added with 0 when absent; null for an empty name.
  CNamedValue* FindOrAdd(const char* name, bool& added);
};
