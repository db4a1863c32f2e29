/*
 * Packs a flag's name and value into one variable-length event and unpacks them again, with the
 * length field tying the two sides together.
 */
#include "events/flag_event.h"

#include <cstring>

namespace {

uint32_t NameLength(const char* name) { return uint32_t(strnlen(name ? name : "", CFlagEvent::MaxLength)); }

}  // namespace

CFlagEvent::CFlagEvent(uint32_t type, const char* name, int16_t value)
    : CWireEvent(std::in_place, type, BroadcastObjectId, NameOffset + NameLength(name) + 2, 1) {
  CFlagPayload& data = GetData();
  data.length = NameLength(name);
  data.value = value;
  // The copy leaves out the terminator; readers go by the length.
  if (data.length) std::memcpy(TailAt(NameOffset), name, data.length);
}

// As the catalogue reads it, by the length's low 16 bits; a length past 255 is refused when read.
uint16_t CFlagEvent::GetSize() const { return uint16_t(NameOffset + 2 + (GetData().length & 0xFFFF)); }

bool ReadFlagEvent(const CQZEvent& event, std::string& name, int16_t& value) {
  const size_t size = event.GetSize();
  if (size < CFlagEvent::NameOffset) return false;
  CFlagPayload data;
  std::memcpy(&data, event.GetPayload(), sizeof data);
  // The name "abc" gives 28 + 2 + 3 = 33 bytes, and any other size is refused before name or value
  // is touched.
  if (data.length > CFlagEvent::MaxLength || size != CFlagEvent::NameOffset + 2 + data.length) return false;
  const char* text = reinterpret_cast<const char*>(event.GetPayload() + CFlagEvent::NameOffset);
  // A NUL inside the stated length ends the name early.
  name.assign(text, strnlen(text, data.length));
  value = data.value;
  return true;
}
