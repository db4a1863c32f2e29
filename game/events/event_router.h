#pragma once

#include "core/named_object.h"
#include "core/registry.h"

class CQZEvent;

// Stands behind every fixed receiver of kind 2 ({2, 1} unit requests, {2, 2} combat, {2, 3} movement,
// {2, 6} realm, {2, 9} titles, {2, 10} characters) and hands each event to the family receiver its id
// names. It acts only where commands are executed: on a client of a session it does nothing, so a
// command that reaches a client has no effect there. Broadcasts reach it through the chain, targeted
// events through its holder part.
class CEventRouter : public CNamedObject, public CIdHolder {
public:
  // Holds {2, 1} and becomes the router of the object tables and the event hooks.
  CEventRouter();
  ~CEventRouter() override;

  // Both bases' handler. A broadcast goes to every family, answer 0; a family's own id to that family,
  // with its answer; any other id answers 0.
  int HandleEvent(CQZEvent& event) override;
};
