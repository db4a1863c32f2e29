/*
 * Stands in for real message boxes by printing each one to stderr and recording it.
 */
#include "platform/message_box.h"

#include <cstdio>

MessageBoxAnswer NullMessageBox::ShowAbortRetryIgnore(const char* caption, const char* text) {
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  ++shown_;
  lastCaption_ = caption;
  lastText_ = text;
  // This kind has no icon, so one left from an earlier notice must not remain.
  lastIcon_.reset();
  return answer_;
}

void NullMessageBox::ShowOk(const char* caption, const char* text, MessageBoxIcon icon) {
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  ++shown_;
  lastCaption_ = caption;
  lastText_ = text;
  lastIcon_ = icon;
}

// The chosen answer is kept.
void NullMessageBox::ResetRecord() {
  shown_ = 0;
  lastCaption_.clear();
  lastText_.clear();
  lastIcon_.reset();
}
