#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "country/country_tag.h"

// One value per country id: at war with, in truce with, allied with, bordering, the border's weight.
// These rows are cleared often (the global state clears the war flags of every country each day, the
// neighbours are rebuilt every month), so a row keeps the ids it has set since it was last cleared, and
// clearing costs what was set rather than the whole row. Every write goes through Put.
template <class T>
class CCountryRow {
public:
  // A value written as an element: row[id] = v.
  class Ref {
  public:
    Ref(CCountryRow& row, uint32_t id) : row_(row), id_(id) {}
    Ref(const Ref&) = default;
    operator T() const { return row_.values_[id_]; }
    Ref& operator=(T value) {
      row_.Put(id_, value);
      return *this;
    }
    Ref& operator=(const Ref& other) { return *this = T(other); }

  private:
    CCountryRow& row_;
    uint32_t id_;
  };

  T operator[](uint32_t id) const { return values_[id]; }
  Ref operator[](uint32_t id) { return Ref(*this, id); }
  void Put(uint32_t id, T value) {
    if (value != T() && values_[id] == T()) set_.push_back(uint16_t(id));
    values_[id] = value;
  }
  // Every value 0.
  void Clear() {
    for (uint16_t id : set_) values_[id] = T();
    set_.clear();
  }
  // Appends the ids whose value is not 0, in rising order, without reading the whole row.
  void AppendSetIds(std::vector<uint16_t>& out) const {
    const size_t from = out.size();
    for (uint16_t id : set_)
      if (values_[id] != T()) out.push_back(id);
    std::sort(out.begin() + from, out.end());
    out.erase(std::unique(out.begin() + from, out.end()), out.end());
  }
  // Whether any value is not 0, without reading the whole row.
  bool AnySet() const {
    return std::any_of(set_.begin(), set_.end(), [this](uint16_t id) { return values_[id] != T(); });
  }
  // The values by id, CountryTagCount of them.
  const T* Data() const { return values_; }
  const T* begin() const { return values_; }
  const T* end() const { return values_ + CountryTagCount; }

private:
  T values_[CountryTagCount] = {};
  std::vector<uint16_t> set_;  // set since the last Clear; some may be 0 again
};

using CCountryFlagRow = CCountryRow<uint8_t>;
