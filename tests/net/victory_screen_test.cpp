// The victory and defeat screens at a game's end: the text the game hands them, their OK button, the
// input lock, and the session they leave.

#include "net/victory_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "gfx/control.h"
#include "net/front_end.h"
#include "net/main_menu_screen.h"
#include "net/net_session.h"
#include "platform/session_transport.h"
#include "ruler_screens.h"
#include "ui/main_interface.h"

namespace {
namespace victory_screen_test {

namespace {

// The front end, its makers, the interface hooks and the net session are shared by the whole
// process. The destructor clears all four, so that no screen or session reaches the next test.
class EndScreens : public RulerScreenTest {
protected:
  EndScreens() { FillFrontEndSlots(); }
  ~EndScreens() override {
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
    MainInterfaceHooks() = CMainInterfaceHooks();
    SetNetSession(nullptr);
  }
  // The screen the game's end switches to, given its text as the main interface gives it.
  CGameEndScreen* EndWith(int32_t id, const char* key) {
    // The switch comes first because the hook is given a text but no screen. The cast yields null
    // if some other kind of screen is current, so callers check the result before using it.
    CFrontEnd::Instance().SwitchScreen(uint32_t(id));
    MainInterfaceHooks().setEndScreenText(TextDatabase().GetText(key), FRAN);
    return dynamic_cast<CGameEndScreen*>(CFrontEnd::Instance().GetScreen());
  }
};

}  // namespace

TEST_F(EndScreens, EachEndShowsItsTextOnItsScreen) {
  struct Case {
    int32_t id;
    const char* key;
  };
  // Quitting and being eliminated share screen 9 and differ only in their text; winning has screen
  // 8.
  for (const Case& row : {Case{9, "GAME_END_QUIT"}, Case{9, "GAME_END_ELIMINATED"}, Case{8, "GAME_END_WINNER"}}) {
    SCOPED_TRACE(row.key);
    CGameEndScreen* screen = EndWith(row.id, row.key);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetId(), row.id);
    EXPECT_EQ(screen->GetText(), TextDatabase().GetText(row.key));
    EXPECT_NE(screen->GetPicture(), nullptr);
    screen->Draw(0);
    // Closed after each row, so the second row opens screen 9 afresh instead of finding it already
    // current.
    CFrontEnd::Instance().Close();
  }
}

TEST_F(EndScreens, OkStandsBelowTheMiddleAndEnterAfterTheLockLeadsToTheMainMenu) {
  CGameEndScreen* screen = EndWith(9, "GAME_END_QUIT");
  ASSERT_NE(screen, nullptr);
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  // Update answers 3 both for a swallowed Enter and for the one that works, so only the screen id
  // shows the difference. Exactly InputLock updates are swallowed; the next Enter leads to screen
  // 0.
  for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) {
    EXPECT_EQ(frontEnd.Update(*Key(13)), 3u) << "swallowed " << i;
    EXPECT_EQ(frontEnd.GetScreenId(), 9);
  }
  CControl* ok = screen->GetOkButton();
  EXPECT_EQ(ok->GetX(), 512 - ok->GetWidth() / 2);
  EXPECT_EQ(ok->GetY(), 561);
  EXPECT_EQ(frontEnd.Update(*Key(13)), 3u);
  EXPECT_EQ(frontEnd.GetScreenId(), 0);
  EXPECT_NE(dynamic_cast<CMainMenuScreen*>(frontEnd.GetScreen()), nullptr);
}

TEST_F(EndScreens, TheEndOfASessionGameLeavesTheSession) {
  auto hosted = std::make_unique<CNetSession>(MakeHubTransport(MakeSessionHub()));
  hosted->EnumConnections();
  hosted->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
  ASSERT_TRUE(hosted->Host("host"));
  // The reference is taken before the pointer is moved. Moving hands over ownership and leaves the
  // object where it is, so the session can still be asked after the screen has left it.
  CNetSession& session = *hosted;
  SetNetSession(std::move(hosted));
  EndWith(8, "GAME_END_WINNER");
  EXPECT_FALSE(session.IsActive());
}

}  // namespace victory_screen_test
}  // namespace
