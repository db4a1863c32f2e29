#pragma once

#include <cstdint>
#include <memory>

#include "core/list.h"

class CParser;

// One option a scenario offers: its tag (the name script directives use), the text the front end
// shows, and whether the player switched it on.
struct CNamedFlag {
  CNamedFlag() = default;
  // Both texts are cut to their fields.
  CNamedFlag(const char* tagText, const char* displayText, uint8_t value);

  char tag[256] = {};
  char text[256] = {};
  uint8_t flag = 0;  // 1 when set
};

// The scenario's options. The list owns its entries; tags are compared without regard to ASCII case.
class CNamedFlagList {
public:
  CNamedFlagList() = default;
  ~CNamedFlagList();
  CNamedFlagList(const CNamedFlagList&) = delete;
  CNamedFlagList& operator=(const CNamedFlagList&) = delete;

  // The first entry with this tag, or null.
  CNamedFlag* Find(const char* tag) const;
  // 0 when there is no such entry.
  uint8_t GetFlag(const char* tag) const;
  // Does nothing when there is no such entry.
  void SetFlag(const char* tag, uint8_t value);
  // Takes the entry over; an entry whose tag is already present is discarded and the first one stays.
  void Add(std::unique_ptr<CNamedFlag> entry);
  // Deletes every entry.
  void Clear();
  // Reads one option block after its "{", { tag = word name = TEXT_KEY status = yes }, into a new
  // entry and adds it as Add does. A name that is no text key is taken as the text itself; a status
  // other than yes leaves the flag off; other keys are passed over. Answers 0 at the "}", -1 at the
  // end of input (the entry is added all the same).
  int Read(CParser& parser);

  // The entries in the order added, for the front end to show and switch.
  const CList<CNamedFlag*>& Entries() const { return entries_; }

private:
  CList<CNamedFlag*> entries_;
};
