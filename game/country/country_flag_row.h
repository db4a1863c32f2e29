#pragma once

#include <cstdint>
#include <vector>

#include "country/country_tag.h"

// One flag per country id: at war with, in truce with, allied with. The global state clears these rows
// of every country each day, so a row keeps the ids it has set since it was last cleared, and clearing
// costs what was set rather than the whole row. Every write goes through Put.
class CCountryFlagRow {
public:
  // A flag written as an element: row[id] = 1.
  class Ref {
  public:
    Ref(CCountryFlagRow& row, uint32_t id) : row_(row), id_(id) {}
    Ref(const Ref&) = default;
    operator uint8_t() const { return row_.flags_[id_]; }
    Ref& operator=(uint8_t value) {
      row_.Put(id_, value);
      return *this;
    }
    Ref& operator=(const Ref& other) { return *this = uint8_t(other); }

  private:
    CCountryFlagRow& row_;
    uint32_t id_;
  };

  uint8_t operator[](uint32_t id) const { return flags_[id]; }
  Ref operator[](uint32_t id) { return Ref(*this, id); }
  void Put(uint32_t id, uint8_t value) {
    if (value && !flags_[id]) set_.push_back(uint16_t(id));
    flags_[id] = value;
  }
  // Every flag 0.
  void Clear() {
    for (uint16_t id : set_) flags_[id] = 0;
    set_.clear();
  }

private:
  uint8_t flags_[CountryTagCount] = {};
  std::vector<uint16_t> set_;  // set since the last Clear; some may be 0 again
};
