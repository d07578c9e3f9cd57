// Alt and a letter that nothing owns, typed among other keys into the boxes whose text the program stores:
// the text stored is what was typed without those letters, and no message is asked on the way. An owned
// letter acts from inside the box, and a character typed with AltGr is typed.
#include "options/frmOptions.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/RealAnswers.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

namespace {

using testsupport::Eventually;

// The keys a user types: text, Alt with a letter, and AltGr with the character it types.
struct Key {
    QString text;             // typed as it stands, when `alt` is 0
    Qt::Key alt = Qt::Key(0); // typed with Alt
    QChar altGr;              // typed with AltGr (the toolkit's group switch), when set
};

Key Text(const char* text) {
    return {QString::fromUtf8(text), Qt::Key(0), QChar()};
}
Key Alt(Qt::Key key) {
    return {QString(), key, QChar()};
}
Key AltGr(QChar c) {
    return {QString(), Qt::Key(0), c};
}

void Type(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        QWidget* at = testsupport::KeysGoTo();
        ASSERT_NE(at, nullptr) << "no window has the keys";
        if (k.alt)
            QTest::keyClick(at, k.alt, Qt::AltModifier);
        else if (!k.altGr.isNull())
            QTest::sendKeyEvent(QTest::Click, at, Qt::Key(k.altGr.toUpper().unicode()), QString(k.altGr),
                                Qt::GroupSwitchModifier);
        else
            QTest::keyClicks(at, k.text);
        ui::DoEvents();
    }
}

class AltLettersTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Registry::SaveSetting("AddDate", "False");
        Registry::SaveSetting("DebtText", "Invoice");
        StartOverTheBook();
        if (HasFatalFailure())
            return;
        OpenChild("frmClient");
        ui::DoEvents();
        ASSERT_TRUE(testsupport::MakeActive(*Client().Outer()->window()));
    }

    // Clicks into the box, at the end of its text.
    static void ClickToTheEnd(ui::TextBox& box) {
        testsupport::ClickInto(box);
        QTest::keyClick(box.widget(), Qt::Key_End, Qt::ControlModifier);
    }

    QString Stored(const QString& sql) { return Scalar(UserDb(), sql); }
};

// The client database's boxes, each saved by Alt+S (the debt page's Save, which the letter owns there).
TEST_F(AltLettersTest, TheClientDatabaseStoresWhatWasTypedWithoutTheLettersNothingOwns) {
    frmClient& w = Client();
    struct Case {
        const char* what;
        ui::TextBox& box;
        std::vector<Key> keys;
        const char* query;
        const char* stored;
    };
    const Case cases[] = {
        {"Contact Notes",
         w.txtDescription,
         {Text("ab"), Alt(Qt::Key_Z), Alt(Qt::Key_Q), Alt(Qt::Key_J), Text("c")},
         "SELECT Notes FROM Contacts WHERE ContactID = 1",
         "abc"},
        {"Contact Notes with AltGr",
         w.txtDescription,
         {Text("x"), AltGr('@'), Alt(Qt::Key_Q), AltGr(QChar(0x20AC)), Alt(Qt::Key_2)},
         "SELECT Notes FROM Contacts WHERE ContactID = 1",
         "x@\u20AC"},
        {"Amount Paid",
         w.txtPaid,
         {Text("12"), Alt(Qt::Key_Z), Alt(Qt::Key_Q), Text("5")}, // no message
         "SELECT PaidAmount FROM Debts WHERE ID = 10",
         "125"},
        {"Next Contact Date",
         w.txtNextContactDate,
         {Text("01/09/2004"), Alt(Qt::Key_Z), Alt(Qt::Key_B), Alt(Qt::Key_Q)},
         "SELECT NextDate FROM Contacts WHERE ContactID = 1",
         "01/09/2004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(UserDb(), "UPDATE Contacts SET Notes = NULL WHERE ContactID = 1");
        w.cboClient(0).SetListIndex(-1);
        w.cboClient(0).SetListIndex(0);
        ui::DoEvents();
        ClickToTheEnd(c.box);
        c.box.SetSelStart(0);
        c.box.SetSelLength(int(c.box.Text().size())); // typed over
        Type(c.keys);
        Type({Alt(Qt::Key_S)});
        EXPECT_TRUE(testsupport::PressesLanded());
        EXPECT_EQ(Stored(c.query).toStdString(), c.stored);
        script.verify();
    }
}

// The client name box: the letters nothing owns neither type nor search, and the client stays loaded.
TEST_F(AltLettersTest, TheClientNameStaysAsItWas) {
    frmClient& w = Client();
    w.cboClient(0).widget()->setFocus(Qt::TabFocusReason);
    ui::DoEvents();
    Type({Alt(Qt::Key_I), Alt(Qt::Key_B), Alt(Qt::Key_Q)});
    EXPECT_EQ(w.cboClient(0).Text(), "Acme");
    EXPECT_EQ(w.cboClient(0).ListIndex(), 0);
    EXPECT_TRUE(w.lstDebts.Enabled()) << "the page emptied";
}

// Options' debt word box: Alt+F (no title of a menu in a dialog) and Enter keep the word as it was.
TEST_F(AltLettersTest, TheOptionsStoreTheDebtWordAsTyped) {
    script.expectModal("frmOptions", [](ui::Form& f) {
        auto& options = static_cast<frmOptions&>(f);
        ASSERT_TRUE(testsupport::MakeActive(*options.Outer()->window()));
        options.tbsOptions.Tabs()(2).SetSelected(true);
        ui::DoEvents();
        options.txtDebtText.widget()->setFocus(Qt::TabFocusReason);
        ui::DoEvents();
        ASSERT_TRUE(options.txtDebtText.widget()->hasFocus())
            << "the focus is on " << testsupport::FocusName();
        Type({Alt(Qt::Key_F), Alt(Qt::Key_Z)});
        testsupport::TypeAtFocus(Qt::Key_Return);
        EXPECT_TRUE(testsupport::PressesLanded());
        EXPECT_FALSE(options.IsLoaded()) << "Enter did not close Options";
    });
    Frame().mnuOptionsOptions.DoClick();
    script.verify();
    EXPECT_EQ(Registry::GetSetting("DebtText"), "Invoice");
}

// The program's own input box and file dialog, shown for real: the number typed for a new debt, and the name
// typed for a backup, go in without the letters nothing owns there.
TEST_F(AltLettersTest, TheInputBoxAndTheFileDialogTakeTheNameAsTyped) {
    testsupport::RealDialogs shown;
    {
        const testsupport::RealAnswers answers({[](QWidget& box) {
            ASSERT_TRUE(qobject_cast<QInputDialog*>(&box));
            Type({Text("7"), Alt(Qt::Key_Z), Alt(Qt::Key_Q), Text("8")});
            testsupport::TypeAtFocus(Qt::Key_Return);
        }});
        Client().cmdPaymentsNew.Press();
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Debts WHERE ContactID = 1 AND InvoiceNum = '78'"), "1");

    const QString folder = appPath() + "Backup/";
    {
        const testsupport::RealAnswers answers({[](QWidget& question) {
                                                    auto* box = qobject_cast<QMessageBox*>(&question);
                                                    ASSERT_TRUE(box);
                                                    box->button(QMessageBox::Yes)->click(); // Backup
                                                },
                                                [&](QWidget& dialog) {
                                                    auto* files = qobject_cast<QFileDialog*>(&dialog);
                                                    ASSERT_TRUE(files);
                                                    files->setDirectory(folder);
                                                    Type({Alt(Qt::Key_F), Alt(Qt::Key_L), Alt(Qt::Key_D),
                                                          Alt(Qt::Key_E), Alt(Qt::Key_W), Text("second")});
                                                    testsupport::TypeAtFocus(Qt::Key_Return);
                                                }});
        Frame().mnuBackupRestore.DoClick();
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "second.mdb"))
        << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
}

} // namespace
