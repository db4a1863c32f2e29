/*
 * Supplies the base answers, no event handled and no field read, for derived classes that override
 * neither operation.
 */
#include "core/named_object.h"

int CNamedObject::HandleEvent(CQZEvent&) { return HandlerAnswer::NotHandled; }

int CNamedObject::ReadField(CParser&) { return -2; }
