/*
 * Holds the subjects of an evaluation as handles, resolves them on demand and converts the record
 * to and from its wire bytes. A context built from subjects alone draws a seed and is its own
 * root; one built from a parent takes over the parent's seed and root pointer, so nested
 * evaluations share both. That root must outlive its children, and a plain copy still points at
 * the root of its source until SetRoot is called.
 */
#include "scriptevents/evaluation_context.h"

#include "character/character.h"
#include "core/registry.h"
#include "map/province.h"
#include "platform/random.h"

namespace {

CObjectId CharacterHandle(const CCharacter* character) {
  return character ? static_cast<const CIdentifiedObject*>(character)->GetId() : NullObjectId;
}

CObjectId ProvinceHandle(const CProvince* province) {
  return province ? CObjectId(ObjectKind::Province, province->GetId()) : NullObjectId;
}

// Characters born in play carry run-time handles.
CCharacter* AsCharacter(const CObjectId& id) { return CCharacter::FromObjectId(id); }

// The kind is compared first, so a character handle read as a province gives null without a
// lookup. The dynamic_cast also turns an unresolved or differently typed object into null.
CProvince* AsProvince(const CObjectId& id) {
  if (id.kind != ObjectKind::Province) return nullptr;
  return dynamic_cast<CProvince*>(ResolveObjectId(id));
}

CCountry* CountryOf(const CCharacter* character) { return character ? character->GetCountry() : nullptr; }
CCountry* OwnerOf(const CProvince* province) { return province ? province->GetOwner() : nullptr; }

void PutU16(uint8_t* out, uint16_t v) {
  out[0] = uint8_t(v);
  out[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* out, uint32_t v) {
  // Shifting instead of copying memory fixes the low byte first on any machine: 0x01020304 is
  // written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* in) { return uint16_t(in[0] | (in[1] << 8)); }
uint32_t GetU32(const uint8_t* in) {
  // Each byte is widened to uint32_t before its shift; left as a promoted int, a top byte of 0x80
  // or more would be shifted into the sign bit.
  return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
}
// A handle: kind, a padding half written as 0, id.
void PutId(uint8_t* out, const CObjectId& id) {
  PutU16(out, id.kind);
  // The padding has to be a fixed value because the event manager compares written records byte by
  // byte; stray bytes here would make equal handles differ.
  PutU16(out + 2, 0);
  PutU32(out + 4, id.id);
}
// Skips the two padding bytes. The id is widened as unsigned, so FF FF FF FF becomes 4294967295
// and not -1.
CObjectId GetId(const uint8_t* in) { return CObjectId(GetU16(in), int64_t(GetU32(in + 4))); }

}  // namespace

// Resets the three handles only; scope, seed and root keep their values.
void CEvaluationContext::Clear() { first_ = second_ = savedTarget_ = NullObjectId; }

// Construction advances the shared random generator, so creating one context more or fewer changes
// later draws.
CEvaluationContext::CEvaluationContext() : seed_(uint32_t(GameRandom().Next())), root_(this) {}

CEvaluationContext::CEvaluationContext(const CCharacter* character)
    : scope_(SCOPE_CHARACTER), first_(CharacterHandle(character)), seed_(uint32_t(GameRandom().Next())), root_(this) {}

CEvaluationContext::CEvaluationContext(const CProvince* province)
    : scope_(SCOPE_PROVINCE), first_(ProvinceHandle(province)), seed_(uint32_t(GameRandom().Next())), root_(this) {}

CEvaluationContext::CEvaluationContext(const CProvince* a, const CProvince* b)
    : scope_(SCOPE_PROVINCE_PAIR),
      first_(ProvinceHandle(a)),
      second_(ProvinceHandle(b)),
      seed_(uint32_t(GameRandom().Next())),
      root_(this) {}

CEvaluationContext::CEvaluationContext(const CEvaluationContext& parent, const CCharacter* character)
    : scope_(SCOPE_CHARACTER), first_(CharacterHandle(character)), seed_(parent.seed_), root_(parent.root_) {
  // The parent's character must still resolve at this moment; otherwise the second subject stays
  // empty, and previous_char names nobody in the child.
  if (parent.scope_ == SCOPE_CHARACTER && AsCharacter(parent.first_)) second_ = parent.first_;
}

CEvaluationContext::CEvaluationContext(const CEvaluationContext& parent, const CProvince* province)
    : scope_(SCOPE_PROVINCE), first_(ProvinceHandle(province)), seed_(parent.seed_), root_(parent.root_) {}

CCharacter* CEvaluationContext::GetCharacter() const { return AsCharacter(first_); }
CCharacter* CEvaluationContext::GetSecondCharacter() const { return AsCharacter(second_); }
CProvince* CEvaluationContext::GetProvince() const { return AsProvince(first_); }
CProvince* CEvaluationContext::GetSecondProvince() const { return AsProvince(second_); }

CCountry* CEvaluationContext::GetCountry() const {
  switch (scope_) {
    case SCOPE_CHARACTER:
      return CountryOf(GetCharacter());
    case SCOPE_PROVINCE:
      return OwnerOf(GetProvince());
    case SCOPE_CHARACTER_PAIR:
      return CountryOf(GetSecondCharacter());
    case SCOPE_PROVINCE_PAIR:
      return OwnerOf(GetSecondProvince());
    default:
      return nullptr;
  }
}

// A null character clears the saved target.
void CEvaluationContext::SetSavedTarget(const CCharacter* character) { savedTarget_ = CharacterHandle(character); }
CCharacter* CEvaluationContext::GetSavedTarget() const { return AsCharacter(savedTarget_); }

void CEvaluationContext::Write(uint8_t* out) const {
  PutU32(out + offsetof(Wire, scope), scope_);
  PutId(out + offsetof(Wire, first), first_);
  PutId(out + offsetof(Wire, second), second_);
  PutU32(out + offsetof(Wire, seed), seed_);
  PutU32(out + offsetof(Wire, root), 0);
  PutId(out + offsetof(Wire, savedTarget), savedTarget_);
}

// No length is passed, so the caller must supply WireSize bytes.
void CEvaluationContext::Read(const uint8_t* in) {
  Clear();
  scope_ = GetU32(in + offsetof(Wire, scope));
  first_ = GetId(in + offsetof(Wire, first));
  second_ = GetId(in + offsetof(Wire, second));
  seed_ = GetU32(in + offsetof(Wire, seed));
  savedTarget_ = GetId(in + offsetof(Wire, savedTarget));
  // The root word in the record is ignored, since a pointer from another machine has no meaning
  // here.
  root_ = this;
}
