#pragma once

#include <cstdint>
#include <string>

#include "core/object_id.h"
#include "core/script_object.h"

class CEvaluationContext;

// One effect of an event file: made by CreateEffect from the scope of its block and the keyword after
// type, then reads the rest of its block. The scripted event reseeds the generator from the context and
// prepares every block before it describes or executes one, so random choices made while preparing
// come out the same on every machine. Effects change the game only by posting command events.
class CEffect : public CScriptObject {
public:
  // Random choices are made here; the base makes none.
  virtual void Prepare(const CEvaluationContext&) {}
  virtual void Execute(const CEvaluationContext& context) = 0;
  // Appends the explanation of the effect to the text.
  virtual void Describe(std::string& text, const CEvaluationContext& context) = 0;
  // The weight a computer player gives the effect; only effect lists weigh anything.
  virtual float Weight(const CEvaluationContext&) const { return 0.0f; }
};

// The character that a target keyword of a character effect names, seen from the context's character;
// the null handle when there is none, for a token that is no target keyword and when the context has no
// character. The random keywords draw once from the game's generator, only when they have a candidate.
CObjectId ResolveEffectTarget(const CEvaluationContext& context, uint32_t target);
