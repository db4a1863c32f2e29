#pragma once

#include <cstdint>
#include <functional>

// What the front end and the session need of screens built later. Each owner fills its slot where the
// program starts; an empty slot is an absent service.
struct CNetHooks {
  // --- Messages: a yes/no question box (CQuestionBox) with a text key and a question id, whose answers
  // come back as _CQZEVT_QUESTIONBOX_OK_ and _CQZEVT_QUESTIONBOX_CANCEL_. Empty: no box opens ---
  std::function<void(const char* textKey, uint32_t questionId)> questionBox;
};

CNetHooks& NetHooks();
