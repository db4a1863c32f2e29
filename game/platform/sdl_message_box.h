#pragma once

#include "platform/message_box.h"

// The real box, through SDL; when SDL cannot show one it falls back to the null box.
class SdlMessageBox : public IMessageBox {
public:
  MessageBoxAnswer ShowAbortRetryIgnore(const char* caption, const char* text) override;
  void ShowOk(const char* caption, const char* text, MessageBoxIcon icon) override;
};
