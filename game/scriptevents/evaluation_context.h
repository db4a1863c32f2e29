#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"

class CCharacter;
class CCountry;
class CProvince;

// The scope of an evaluation: which subjects a context names and which conditions and effects a block
// may use.
enum EvaluationScope : uint32_t {
  SCOPE_CHARACTER = 0,
  SCOPE_PROVINCE = 1,
  SCOPE_CHARACTER_PAIR = 2,
  SCOPE_PROVINCE_PAIR = 3,
  SCOPE_NONE = 4,
};

// The record that conditions, effects and scripted events are evaluated against: the scope, one or
// two subjects, the random seed of the event, the root of a nested evaluation and the saved target.
// Subjects are handles, resolved on every access, so a context never pins what it names and a subject
// that is gone reads as null. The context travels inside the payloads of the scripted-event messages
// as a 36-byte record (Write/Read); the root is a pointer of this machine and travels as 0.
class CEvaluationContext {
public:
  // The wire record, a little-endian memory image.
  struct Wire {
    uint32_t scope;
    CObjectId first;
    CObjectId second;
    uint32_t seed;
    uint32_t root;  // always 0 on the wire
    CObjectId savedTarget;
  };
  static constexpr size_t WireSize = 36;

  // Scope none, no subjects, a fresh seed, its own root.
  CEvaluationContext();
  // Scope character.
  explicit CEvaluationContext(const CCharacter* character);
  // Scope province.
  explicit CEvaluationContext(const CProvince* province);
  // Scope province pair: a first, b second.
  CEvaluationContext(const CProvince* a, const CProvince* b);
  // A character-scope child: the parent's seed and root; its second subject is the parent's character
  // when the parent is of character scope.
  CEvaluationContext(const CEvaluationContext& parent, const CCharacter* character);
  // A province-scope child: the parent's seed and root.
  CEvaluationContext(const CEvaluationContext& parent, const CProvince* province);
  // The record of a payload (WireSize bytes), its own root; draws no seed.
  explicit CEvaluationContext(const uint8_t* wire) { Read(wire); }
  // Copies keep the root they were copied with; SetRoot makes a copy stand alone.
  CEvaluationContext(const CEvaluationContext&) = default;
  CEvaluationContext& operator=(const CEvaluationContext&) = default;

  uint32_t GetScope() const { return scope_; }
  CCharacter* GetCharacter() const;
  CCharacter* GetSecondCharacter() const;
  CProvince* GetProvince() const;
  CProvince* GetSecondProvince() const;
  // By scope: the first character's country, the first province's owner, the second character's
  // country, the second province's owner; none in scope none.
  CCountry* GetCountry() const;

  uint32_t GetSeed() const { return seed_; }
  // seed += n * 4711, wrapping.
  void AdvanceSeed(int32_t n) { seed_ += uint32_t(n) * 4711u; }

  CEvaluationContext* GetRoot() const { return root_; }
  void SetRoot() { root_ = this; }
  // Callers write and read the saved target of the root.
  void SetSavedTarget(const CCharacter* character);
  CCharacter* GetSavedTarget() const;

  const CObjectId& GetFirstId() const { return first_; }
  const CObjectId& GetSecondId() const { return second_; }

  // The 36 bytes of the record.
  void Write(uint8_t* out) const;
  // Takes a record from a payload; the context becomes its own root.
  void Read(const uint8_t* in);

private:
  void Clear();

  uint32_t scope_ = SCOPE_NONE;
  CObjectId first_;
  CObjectId second_;
  uint32_t seed_ = 0;
  CObjectId savedTarget_;
  CEvaluationContext* root_ = nullptr;
};

static_assert(sizeof(CEvaluationContext::Wire) == CEvaluationContext::WireSize);
static_assert(offsetof(CEvaluationContext::Wire, first) == 4);
static_assert(offsetof(CEvaluationContext::Wire, second) == 12);
static_assert(offsetof(CEvaluationContext::Wire, seed) == 20);
static_assert(offsetof(CEvaluationContext::Wire, root) == 24);
static_assert(offsetof(CEvaluationContext::Wire, savedTarget) == 28);
