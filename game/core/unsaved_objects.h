#pragma once

#include <functional>

#include "core/object_id.h"

// Run-time objects that live only as long as this machine's session and are never written into a saved
// game (the computer players' agents and plans): the handles a saved game carries for the generators
// (HighestRunTimeIds) pass them over, so that a game read back and saved again names the same handles.
// The test answers whether the object registered under the handle is one of them; empty: none is.
void SetUnsavedObjectTest(std::function<bool(const CObjectId&)> test);
