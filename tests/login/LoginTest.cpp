/*
 * Runs the login against a user database while a DialogScript plays the user. A test fills the pwd
 * table, queues the dialogs and messages it expects, calls endsProgram and then looks at the
 * result, core::LoginOK and the rows left behind. The queue has to be filled before the call,
 * because the modal dialog runs inside it. The first row of pwd decides: no row or Null means no
 * password, while an empty text is a password.
 */
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Password.h"
#include "core/frmLogin.h"
#include "platform/db/Db.h"
#include "tests/login/LoginEnv.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include <QLineEdit>
#include <QTest>
#include <optional>

using testsupport::DialogScript;

namespace {

const QString kIncorrect =
    "Incorrect Password, Try Again\r\n\r\nRemember that the password can be both upper and "
    "lower case";
const QString kMismatch = "First Password Does Not Match Second Password";
const QString kOldMismatch = "Old Password Does Not Match Existing Password";

// A pwd row as the test writes and reads it: nullopt is Null.
using Row = std::optional<QString>;

class Login : public LoginEnv {
protected:
    void execute(const QString& sql) {
        auto db = db::DBEngine::OpenDatabase(core::DatabasePath);
        db->Execute(sql);
        db->Close();
    }
    // Values go through the recordset, not through SQL text, so that nullopt is stored as Null and
    // stays distinct from an empty string.
    void setRows(const std::vector<Row>& rows) {
        execute("DELETE FROM pwd");
        auto db = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto rs = db->OpenRecordset("pwd");
        for (const Row& r : rows) {
            rs->AddNew();
            rs->SetField("Pwd", r ? platform::Value(*r) : platform::Value());
            rs->Update();
        }
        db->Close();
    }
    std::vector<Row> rows() {
        auto db = db::DBEngine::OpenDatabase(core::DatabasePath);
        // Ordered by rowid so that index 0 is the first row written, the one the login looks at.
        auto rs = db->OpenRecordset("SELECT Pwd FROM pwd ORDER BY rowid");
        std::vector<Row> out;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const platform::Value v = rs->Field("Pwd");
            out.push_back(v.isNull() ? Row() : Row(v.toString()));
        }
        db->Close();
        return out;
    }
    // The first row holds a hash of exactly this password.
    void expectHashOf(const QString& password) {
        const auto r = rows();
        ASSERT_FALSE(r.empty());
        ASSERT_TRUE(r[0].has_value());
        EXPECT_TRUE(Password::IsHashed(*r[0])) << r[0]->toStdString();
        EXPECT_TRUE(Password::Matches(*r[0], password));
    }

    // Runs the login; true when it asked to end the program (unloading the frame first).
    bool endsProgram(const QString& mode, bool* result = nullptr) {
        try {
            // The flag is set before EndProgram, because the end action throws and nothing after
            // it runs. In that case result keeps the caller's value.
            const bool r = Solvanto_Source::RunLogin(mode, [&] {
                endedAfterFailedStart = true;
                platform::EndProgram(0);
            });
            if (result)
                *result = r;
            return false;
        } catch (const platform::ProgramEnded&) {
            return true;
        }
    }
    bool endedAfterFailedStart = false;
};

frmLogin& dialog(ui::Form& f) {
    return static_cast<frmLogin&>(f);
}

// Empties the box first, so that old text can't mix with the new, then sends key presses to the
// line edit as a user would.
void type(ui::TextBox& box, const QString& text) {
    box.SetText(QString());
    QTest::keyClicks(box.lineEdit(), text);
}

// What the user does in the dialog: types into the boxes shown (old, new, re-entered) and presses OK.
void enter(frmLogin& d, const QString& password, const QString& reEnter = {}, const QString& old = {}) {
    if (d.txtOldPwd.Visible())
        type(d.txtOldPwd, old);
    type(d.txtPassword, password);
    if (d.txtReEnter.Visible())
        type(d.txtReEnter, reEnter);
    d.cmdOK.Press();
}

// Which rows the dialog shows: old, password, re-enter.
std::vector<bool> shownRows(frmLogin& d) {
    return {d.txtOldPwd.Visible(), d.txtPassword.Visible(), d.txtReEnter.Visible()};
}

TEST_F(Login, WithoutAPasswordTheStartGoesOnWithoutADialog) {
    // In the last table the password in the second row is ignored, as the first row is Null.
    for (const std::vector<Row>& table :
         {std::vector<Row>{}, std::vector<Row>{Row()}, std::vector<Row>{Row(), "x"}}) {
        setRows(table);
        DialogScript script; // any dialog fails the test
        bool result = false;
        // The pass before left this true, which would make the check below succeed by itself.
        core::LoginOK = false;
        EXPECT_FALSE(endsProgram("", &result));
        EXPECT_TRUE(result);
        EXPECT_TRUE(core::LoginOK);
    }
}

TEST_F(Login, WrongCaseIsRefusedAndTheDialogStaysWithTheEntrySelected) {
    setRows({"secret"});
    DialogScript script;
    script.expectModal("frmLogin", [](ui::Form& f) {
        frmLogin& d = dialog(f);
        EXPECT_EQ(d.Caption(), "Password Required");
        EXPECT_EQ(shownRows(d), (std::vector<bool>{false, true, false}));
        EXPECT_EQ(d.txtPassword.PasswordChar(), "*");
        enter(d, "SECRET");
        EXPECT_TRUE(d.Visible());
        EXPECT_FALSE(core::LoginOK);
        EXPECT_EQ(d.txtPassword.SelStart(), 0);
        // All six letters of SECRET are selected, so the next typing would replace them.
        EXPECT_EQ(d.txtPassword.SelLength(), 6);
        enter(d, "secret");
    });
    script.expectMessage(kIncorrect);
    bool result = false;
    EXPECT_FALSE(endsProgram("", &result));
    EXPECT_TRUE(result);
    // Entry 0 is the login dialog itself; the message it raised follows as entry 1.
    ASSERT_GE(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[1].text, kIncorrect);
    EXPECT_EQ(script.asked()[1].style, 64);
    EXPECT_EQ(script.asked()[1].title, core::AppTitle);
}

TEST_F(Login, AnOldClearTextRowIsAcceptedOnceAndRewrittenAsAHash) {
    // The first login compares with the clear text and rewrites the row; the second, below, has to
    // match the hash made from it.
    setRows({"Open Sesame", "other"});
    {
        DialogScript script;
        script.expectModal("frmLogin", [](ui::Form& f) { enter(dialog(f), "Open Sesame"); });
        EXPECT_FALSE(endsProgram(""));
    }
    expectHashOf("Open Sesame");
    EXPECT_EQ(rows()[1], Row("other")) << "only the first row counts";
    DialogScript script; // the hash now answers the check
    script.expectModal("frmLogin", [](ui::Form& f) { enter(dialog(f), "Open Sesame"); });
    EXPECT_FALSE(endsProgram(""));
    EXPECT_TRUE(core::LoginOK);
}

TEST_F(Login, AnEmptyTextRowIsAPasswordThatAnEmptyEntryAnswers) {
    // An empty string is not Null: Null would let the start through with no dialog, while this row
    // brings up the dialog and accepts an empty entry.
    setRows({""});
    DialogScript script;
    script.expectModal("frmLogin", [](ui::Form& f) { enter(dialog(f), ""); });
    EXPECT_FALSE(endsProgram(""));
    EXPECT_TRUE(core::LoginOK);
    expectHashOf(""); // still a password: the next start asks again
}

TEST_F(Login, CancelOrCloseAtTheStartEndsTheProgram) {
    const std::function<void(frmLogin&)> leave[] = {[](frmLogin& d) { d.cmdCancel.Press(); },
                                                    [](frmLogin& d) { d.close(); }};
    for (const auto& act : leave) {
        setRows({Password::Hash("pw")});
        // endsProgram sets this flag but doesn't clear it, so each way of leaving has to start
        // from false.
        endedAfterFailedStart = false;
        DialogScript script;
        script.expectModal("frmLogin", [&](ui::Form& f) { act(dialog(f)); });
        EXPECT_TRUE(endsProgram(""));
        EXPECT_TRUE(endedAfterFailedStart);
        EXPECT_FALSE(core::LoginOK);
    }
}

TEST_F(Login, ChangePasswordSetsChangesAndRemovesIt) {
    struct Case {
        std::vector<Row> before;
        std::vector<bool> shown;
        QString old, password, reEnter;
        std::vector<Row> after; // "#pw" stands for a hash of pw
    };
    const QString hashed = Password::Hash("old one");
    // An empty new password is stored as Null and the row is kept, so {hashed} ends as {Null} and
    // not as an empty table; with no row to begin with, one is added. The old password box shows
    // only when there is a password to ask for, and a second row stays as it was.
    const Case cases[] = {
        {{}, {false, true, true}, "", "New", "New", {"#New"}},
        {{Row()}, {false, true, true}, "", "New", "New", {"#New"}},
        {{}, {false, true, true}, "", "", "", {Row()}},
        {{hashed}, {true, true, true}, "old one", "Next", "Next", {"#Next"}},
        {{"plain", "second"}, {true, true, true}, "plain", "Next", "Next", {"#Next", "second"}},
        {{hashed}, {true, true, true}, "old one", "", "", {Row()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        setRows(c.before);
        DialogScript script;
        script.expectModal("frmLogin", [&](ui::Form& f) {
            EXPECT_EQ(shownRows(dialog(f)), c.shown);
            enter(dialog(f), c.password, c.reEnter, c.old);
        });
        bool result = false;
        EXPECT_FALSE(endsProgram("Change", &result));
        EXPECT_TRUE(result);
        const auto now = rows();
        ASSERT_EQ(now.size(), c.after.size());
        for (size_t i = 0; i < now.size(); ++i) {
            // A hash differs each time it is made, so it can't be compared as text. For "#New" the
            // row must be a hash that matches "New", the part after the mark.
            if (c.after[i] && c.after[i]->startsWith('#')) {
                ASSERT_TRUE(now[i].has_value());
                EXPECT_TRUE(Password::IsHashed(*now[i]));
                EXPECT_TRUE(Password::Matches(*now[i], c.after[i]->mid(1)));
            } else {
                EXPECT_EQ(now[i], c.after[i]);
            }
        }
    }
}

TEST_F(Login, AWrongOldPasswordShowsOnlyItsMessage) {
    const QString hashed = Password::Hash("Old");
    setRows({hashed});
    DialogScript script;
    script.expectModal("frmLogin", [](ui::Form& f) {
        frmLogin& d = dialog(f);
        // Two mistakes at once: "old" differs from "Old" in case, and "one" is not "two". Only the
        // message about the old password may appear; the mismatch is reported on the second try,
        // when the old password is right.
        enter(d, "one", "two", "old");
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(d.focusWidget(), d.txtOldPwd.widget());
        EXPECT_EQ(d.txtOldPwd.SelLength(), 3);
        enter(d, "one", "two", "Old");
        EXPECT_EQ(d.focusWidget(), d.txtPassword.widget());
        d.cmdCancel.Press();
    });
    script.expectMessage(kOldMismatch).expectMessage(kMismatch);
    // Preset to true, so the false expected below must come from RunLogin.
    bool result = true;
    EXPECT_FALSE(endsProgram("CHANGE", &result)) << "Change Password never ends the program";
    EXPECT_FALSE(result);
    EXPECT_EQ(script.asked()[1].style, 16);
    EXPECT_EQ(script.asked()[2].style, 16);
    EXPECT_EQ(rows(), std::vector<Row>{hashed});
}

TEST_F(Login, AFailedSaveKeepsTheDialogOpenAndTheOldState) {
    // A column too narrow for the hash makes the save fail.
    execute("DROP TABLE pwd");
    // Ten characters can't hold even the hash's leading mark, "pbkdf2-sha256", which is 13 long.
    execute("CREATE TABLE pwd (Pwd TEXT(10) COLLATE NOCASE)");
    DialogScript script;
    script.expectModal("frmLogin", [](ui::Form& f) {
        frmLogin& d = dialog(f);
        enter(d, "abc", "abc");
        EXPECT_TRUE(d.Visible());
        EXPECT_FALSE(core::LoginOK);
        // The failed save leaves the dialog open, so it has to be cancelled for the modal call to
        // return.
        d.cmdCancel.Press();
    });
    script.expectMessage("3163 ");
    bool result = true;
    EXPECT_FALSE(endsProgram("CHANGE", &result));
    EXPECT_FALSE(result);
    EXPECT_TRUE(rows().empty());
}

TEST_F(Login, AnUnreadablePasswordTableRefusesTheLogin) {
    // A missing table is not taken as "no password", which would let the start go on. The start
    // reports the error and ends the program; a password change reports it and returns false.
    execute("DROP TABLE pwd");
    {
        DialogScript script;
        script.expectMessage("3078 ");
        EXPECT_TRUE(endsProgram(""));
        EXPECT_TRUE(endedAfterFailedStart);
    }
    DialogScript script;
    script.expectMessage("3078 ");
    bool result = true;
    EXPECT_FALSE(endsProgram("CHANGE", &result));
    EXPECT_FALSE(result);
}

TEST_F(Login, AnUnknownModeIsAnError) {
    try {
        Solvanto_Source::RunLogin("CHECK", [] {});
        // Reached when the call returns normally, which the catch alone would let pass unnoticed.
        ADD_FAILURE() << "accepted";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, 5);
    }
}

} // namespace
