#pragma once

// The event-keyword engine's console lines, message-log lines and master-call texts, served by the
// console, the message log and the message system.
void FillKeywordEngineScreenSlots();
