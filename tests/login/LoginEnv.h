#pragma once
// What the login tests share: the copy's user database chosen, no login yet, errors reported as the
// program reports them, and the end of the program turned into an exception the test can see.
#include "core/Globals.h"
#include "core/Msg.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Form.h"
#include "tests/support/TestEnv.h"

class LoginEnv : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        core::DatabasePath = appPath() + "user.mdb";
        core::LoginOK = false;
        msg::Install();
        platform::SetEndAction([](int code) { throw platform::ProgramEnded(code); });
    }
    void TearDown() override {
        ui::DestroyAllForms();
        platform::SetEndAction(nullptr);
        TestEnv::TearDown();
    }
};
