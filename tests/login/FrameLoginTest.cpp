/*
 * Runs the login through the main frame, with one hashed password in the user database so that the
 * login has to ask. Cancelling the login at the start unloads the frame and ends the program, seen
 * here as a ProgramEnded exception. Cancelling a password change leaves the frame loaded.
 */
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Password.h"
#include "core/Registry.h"
#include "core/frmLogin.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "tests/login/LoginEnv.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"

using testsupport::DialogScript;

namespace {

class FrameLogin : public LoginEnv {
protected:
    void SetUp() override {
        LoginEnv::SetUp();
        auto db = db::DBEngine::OpenDatabase(core::DatabasePath);
        db->Execute("DELETE FROM pwd");
        db->Execute("INSERT INTO pwd (Pwd) VALUES ('" + Password::Hash("pw") + "')");
        db->Close();
    }
    void TearDown() override {
        // The timer is switched off while the end action is still in place; the base class then
        // destroys the forms and removes that action.
        EndTimer().SetEnabled(false);
        LoginEnv::TearDown();
    }
};

TEST_F(FrameLogin, CancelAtTheStartUnloadsTheFrameThenEndsTheProgram) {
    MDI& frame = ui::Get<MDI>();
    DialogScript script;
    script.expectModal("frmLogin", [](ui::Form& f) { static_cast<frmLogin&>(f).cmdCancel.Press(); });
    EXPECT_THROW(frame.DoLogin(""), platform::ProgramEnded);
    EXPECT_FALSE(ui::IsLoaded<MDI>());
    EXPECT_EQ(Registry::GetSetting("ToolBarSize"), "1") << "the frame's unload saved the view";
}

TEST_F(FrameLogin, ChangePasswordFromTheMenuNeverEndsTheProgram) {
    MDI& frame = ui::Get<MDI>();
    DialogScript script;
    script.expectModal("frmLogin", [](ui::Form& f) {
        auto& d = static_cast<frmLogin&>(f);
        EXPECT_TRUE(d.txtOldPwd.Visible());
        d.cmdCancel.Press();
    });
    frame.mnuFilePassword.DoClick();
    EXPECT_TRUE(ui::IsLoaded<MDI>());
    EXPECT_FALSE(core::LoginOK);
}

} // namespace
