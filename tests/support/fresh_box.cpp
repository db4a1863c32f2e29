// Linked into every test program: each test starts with a null message box that has shown nothing and
// answers Ignore, and with null devices that start, whatever the tests before it did in the same process.
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/platform.h"

namespace {

class FreshMessageBox : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    NullPlatformMessageBox().ResetRecord();
    NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
    NullRefusals() = NullDeviceRefusals();
  }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshMessageBox);
  return true;
}();

}  // namespace
