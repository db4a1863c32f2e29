#pragma once

#include <optional>
#include <string>

// The modal box of doubtful conditions, with the buttons Abort, Retry and Ignore.
enum class MessageBoxAnswer { Abort, Retry, Ignore };
// The icon of a box with the one button OK.
enum class MessageBoxIcon { None, Information, Warning, Stop };

class IMessageBox {
public:
  virtual ~IMessageBox() = default;
  virtual MessageBoxAnswer ShowAbortRetryIgnore(const char* caption, const char* text) = 0;
  // A notice with one OK button, above every window; returns when it is closed.
  virtual void ShowOk(const char* caption, const char* text, MessageBoxIcon icon) = 0;
};

// Writes caption and text to stderr and answers a chosen button (OK for a notice) at once, so nothing
// ever waits on it. It counts the boxes of both kinds and remembers what it showed last, for tests.
class NullMessageBox : public IMessageBox {
public:
  MessageBoxAnswer ShowAbortRetryIgnore(const char* caption, const char* text) override;
  void ShowOk(const char* caption, const char* text, MessageBoxIcon icon) override;

  void SetAnswer(MessageBoxAnswer answer) { answer_ = answer; }
  int ShownCount() const { return shown_; }
  const std::string& LastCaption() const { return lastCaption_; }
  const std::string& LastText() const { return lastText_; }
  // The icon of the last OK box; nothing after an abort-retry-ignore box.
  const std::optional<MessageBoxIcon>& LastIcon() const { return lastIcon_; }
  void ResetRecord();

private:
  MessageBoxAnswer answer_ = MessageBoxAnswer::Ignore;
  int shown_ = 0;
  std::string lastCaption_;
  std::string lastText_;
  std::optional<MessageBoxIcon> lastIcon_;
};
