#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/object_id.h"
#include "events/typed_event.h"

// The event class of a fixed-layout record, written as its payload struct and one line:
//
//   class CDeathEvent : public CWireEvent<CDeathPayload, 423, 36, ArgAt<&CDeathPayload::character, 20>,
//                                         ArgAt<&CDeathPayload::date, 28>> {
//   public:
//     using CWireEvent::CWireEvent;
//   };
//
// names the record's type (or TypeGiven when the caller names it), its size, and its fields with their
// offsets. The sizes and offsets are the wire format peers and saved games read, and fail the build when
// the struct drifts from them. An ArgAt field is a constructor argument, in the order listed, after the
// type (when given) and the target; a FieldAt field is only placed: the caller fills it, or it stays zero.
// A record with a constructor of its own calls CWireEvent(std::in_place, ...) with the base's arguments.
// Every record event is also rebuilt from a network message. A CPayloadDate field's offset is its own,
// 4 bytes before its date.

// The type of a record whose callers name it from among those sharing its layout.
inline constexpr uint32_t TypeGiven = ~uint32_t(0);

template <auto Member, size_t Offset>
struct ArgAt {};
template <auto Member, size_t Offset>
struct FieldAt {};

namespace wire_detail {

template <typename Pointer>
struct CMemberOf;
template <typename Record, typename Field>
struct CMemberOf<Field Record::*> {
  using Type = Field;
};
template <auto Member>
using MemberType = typename CMemberOf<decltype(Member)>::Type;

// Where a field begins, worked out by the compiler: in a record made of the bytes 0, 1, 2, ... a field's
// first byte is its own offset.
template <typename Record, typename Field>
consteval size_t OffsetOf(Field Record::*member) {
  static_assert(sizeof(Record) <= 256, "the bytes of the probe number up to 255");
  std::array<uint8_t, sizeof(Record)> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
  const auto record = std::bit_cast<Record>(bytes);
  return std::bit_cast<std::array<uint8_t, sizeof(Field)>>(record.*member)[0];
}

template <typename Field>
struct CPlace;
template <auto Member, size_t Offset>
struct CPlace<ArgAt<Member, Offset>> {
  static constexpr bool Holds = OffsetOf(Member) == Offset;
};
template <auto Member, size_t Offset>
struct CPlace<FieldAt<Member, Offset>> {
  static constexpr bool Holds = OffsetOf(Member) == Offset;
};

// The members a constructor fills, in order: the ArgAt fields of the list.
template <auto... Members>
struct CFilled {};
template <typename Filled, typename... Fields>
struct CFilledOf {
  using Type = Filled;
};
template <auto... Members, auto Member, size_t Offset, typename... Rest>
struct CFilledOf<CFilled<Members...>, ArgAt<Member, Offset>, Rest...>
    : CFilledOf<CFilled<Members..., Member>, Rest...> {};
template <auto... Members, auto Member, size_t Offset, typename... Rest>
struct CFilledOf<CFilled<Members...>, FieldAt<Member, Offset>, Rest...> : CFilledOf<CFilled<Members...>, Rest...> {};

template <typename Base, uint32_t FixedType, typename Filled>
class CWireFill;
template <typename Base, uint32_t FixedType, auto... Members>
class CWireFill<Base, FixedType, CFilled<Members...>> : public Base {
public:
  explicit(sizeof...(Members) == 0)
      CWireFill(const CObjectId& target, const MemberType<Members>&... values) requires(FixedType != TypeGiven)
      : Base(FixedType, target) {
    ((this->GetData().*Members = values), ...);
  }
  CWireFill(uint32_t type, const CObjectId& target,
            const MemberType<Members>&... values) requires(FixedType == TypeGiven)
      : Base(type, target) {
    ((this->GetData().*Members = values), ...);
  }
  // Rebuilt from a network message.
  explicit CWireFill(const CReceivedRecord& received) : Base(received) {}

protected:
  // For a record that makes itself (a tail of its own after the fields): the arguments go to Base.
  template <typename... Args>
  explicit CWireFill(std::in_place_t, Args&&... args) : Base(std::forward<Args>(args)...) {}
};

template <uint32_t FixedType>
struct CFixedType {
  static constexpr uint32_t Type = FixedType;
};
template <>
struct CFixedType<TypeGiven> {};

}  // namespace wire_detail

// Base is CTypedEvent<Record> or a class that inherits its constructors.
template <typename Base, typename Record, uint32_t FixedType, size_t Size, typename... Fields>
class CWireEventOn
    : public wire_detail::CWireFill<Base, FixedType,
                                    typename wire_detail::CFilledOf<wire_detail::CFilled<>, Fields...>::Type>,
      public wire_detail::CFixedType<FixedType> {
  static_assert(sizeof(Record) == Size, "the record's size is part of the wire format");
  static_assert((wire_detail::CPlace<Fields>::Holds && ...), "a field's offset is part of the wire format");

  using Fill =
      wire_detail::CWireFill<Base, FixedType, typename wire_detail::CFilledOf<wire_detail::CFilled<>, Fields...>::Type>;

public:
  using Fill::Fill;
};

template <typename Record, uint32_t FixedType, size_t Size, typename... Fields>
class CWireEvent : public CWireEventOn<CTypedEvent<Record>, Record, FixedType, Size, Fields...> {
public:
  using CWireEventOn<CTypedEvent<Record>, Record, FixedType, Size, Fields...>::CWireEventOn;
};
