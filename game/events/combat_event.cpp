#include "events/combat_event.h"

#include <cstring>

namespace {

constexpr size_t kWonTrailer = 14;  // the handle and 6 zero bytes after the ids

}  // namespace

CProvBattleWonEvent::CProvBattleWonEvent(uint32_t country, uint32_t province, std::span<const uint32_t> beaten,
                                         const CObjectId& combat)
    : CHostEvent(Type, CObjectId(ObjectKind::Country, country), CountriesAt + 4 * beaten.size() + kWonTrailer, 1) {
  GetData().province = province;
  GetData().count = uint16_t(beaten.size());
  const size_t at = CopyToTail(CountriesAt, beaten);
  std::memcpy(TailAt(at), &combat, sizeof combat);
}

uint16_t CProvBattleWonEvent::GetSize() const {
  // A lost notice arrives as its own 28 bytes.
  if (received_ == sizeof(CProvBattleLostPayload)) return uint16_t(received_);
  const size_t size = CountriesAt + 4 * size_t(GetData().count) + kWonTrailer;
  // A rebuilt record never reaches past the bytes that arrived.
  if (received_ != 0 && size > received_) return uint16_t(received_);
  return uint16_t(size);
}

uint32_t CProvBattleWonEvent::GetCountry(uint16_t index) const {
  uint32_t id = 0;
  if (index < GetData().count && CountriesAt + 4 * (size_t(index) + 1) <= GetSize())
    std::memcpy(&id, TailAt(CountriesAt + 4 * size_t(index)), 4);
  return id;
}

CObjectId CProvBattleWonEvent::GetCombat() const {
  CObjectId id;
  const size_t at = CountriesAt + 4 * size_t(GetData().count);
  if (at + sizeof id <= GetSize()) std::memcpy(&id, TailAt(at), sizeof id);
  return id;
}
