#pragma once

#include <cstdint>
#include <vector>

#include "core/registry.h"
#include "country/country.h"

// A new country (of the test's class) live under the id, added to the test's list of those it deletes.
template <class T = CCountry>
T* MakeLiveCountry(uint32_t id, std::vector<CCountry*>& made) {
  T* country = new T;
  country->SetId(CObjectId(ObjectKind::Country, id));
  Countries.Set(id, country);
  made.push_back(country);
  return country;
}
