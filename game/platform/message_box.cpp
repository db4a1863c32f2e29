#include "platform/message_box.h"

#include <cstdio>

MessageBoxAnswer NullMessageBox::ShowAbortRetryIgnore(const char* caption, const char* text) {
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  ++shown_;
  lastCaption_ = caption;
  lastText_ = text;
  return answer_;
}

void NullMessageBox::ShowOk(const char* caption, const char* text) { ShowAbortRetryIgnore(caption, text); }

void NullMessageBox::ResetRecord() {
  shown_ = 0;
  lastCaption_.clear();
  lastText_.clear();
}
