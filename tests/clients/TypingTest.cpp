// What the user types: client names completed from the list, notes with and without the date stamp,
// amounts in another region's format, and a new client whose row cannot be stored.
#include "clients/frmClientDetails.h"
#include "tests/clients/ClientFixture.h"
#include <QLineEdit>
#include <QTest>

namespace {

TEST_F(ClientTest, TypingANameCompletesItAndEnterLoadsTheClient) {
    frmClient& w = Open(true);
    ui::Get<MDI>().mnuOptionsAutoText.SetChecked(true);
    ui::ComboBox& combo = w.cboClient(0);
    combo.SetText("");
    // The completion takes the spelling of the list entry, so the typed "bo" turns into "Bo" and
    // only the remaining "b Brown" is selected.
    QTest::keyClicks(combo.widget(), "bo");
    EXPECT_EQ(combo.Text(), "Bob Brown");
    EXPECT_EQ(combo.SelText(), "b Brown") << "the completion is selected, ready to be typed over";
    EXPECT_EQ(combo.ListIndex(), -1) << "nothing is chosen while typing";
    EXPECT_EQ(w.cboClient(1).Text(), "Bob Brown");
    EXPECT_FALSE(w.txtDebtAmount.Enabled());

    QTest::keyClick(combo.widget(), Qt::Key_Delete);
    EXPECT_EQ(combo.Text(), "Bo") << "Delete drops the completion without completing again";

    // One more letter completes the name again, and Return then turns the completed text into a
    // real choice, which moves ListIndex away from -1.
    QTest::keyClicks(combo.widget(), "b");
    QTest::keyClick(combo.widget(), Qt::Key_Return);
    // Stops the test here on failure, because the index is passed to ItemData next.
    ASSERT_NE(combo.ListIndex(), -1);
    EXPECT_EQ(combo.ItemData(combo.ListIndex()), 2);
    EXPECT_EQ(w.cboClient(1).ListIndex(), combo.ListIndex());
    EXPECT_EQ(Entries(w.lstDebts), QStringList({"No Outstanding Debts"}));
}

// With the menu option off, "bo" stays as typed, and Return finds no client to load because the
// text is only the start of a name.
TEST_F(ClientTest, TypingWithoutFillwiseOnlyDisablesThePages) {
    frmClient& w = Open(true);
    ui::Get<MDI>().mnuOptionsAutoText.SetChecked(false);
    w.cboClient(0).SetText("");
    QTest::keyClicks(w.cboClient(0).widget(), "bo");
    QTest::keyClick(w.cboClient(0).widget(), Qt::Key_Return);
    EXPECT_EQ(w.cboClient(0).Text(), "bo");
    EXPECT_EQ(w.cboClient(0).ListIndex(), -1);
    EXPECT_FALSE(w.lstDebts.Enabled());
}

// Notes edits count as changes whether or not a date stamp is added, and whatever key ends them.
TEST_F(ClientTest, NotesEditsAskSaveChanges) {
    struct Case {
        QString addDate;
        QString keys; // typed at the end of "pays late"
        QString notes;
    };
    const QString stamp = "On 14/06/2004 ";
    // With the stamp on, "x" gives "pays late On 14/06/2004 x", the blank before the stamp being
    // added. The last two cases make sure that a trailing line break or trailing blanks are stored
    // and not trimmed.
    for (const Case& c : {Case{"True", "x", "pays late " + stamp + "x"}, Case{"False", "x", "pays latex"},
                          Case{"False", "x\n", "pays latex\r\n"}, Case{"False", "x  ", "pays latex  "}}) {
        Registry::SaveSetting("AddDate", c.addDate);
        frmClient& w = Open();
        QWidget* notes = w.txtDescription.widget();
        w.txtDescription.SetSelStart(int(w.txtDescription.Text().size()));
        for (QChar k : c.keys) {
            // The line break is sent as the Return key, and the box holds it as CR LF, which is
            // why "x\n" ends up as "pays latex\r\n".
            if (k == '\n')
                QTest::keyClick(notes, Qt::Key_Return);
            else
                QTest::keyClick(notes, k.toLatin1());
        }
        EXPECT_EQ(w.txtDescription.Text(), c.notes) << c.addDate.toStdString() << " " << c.keys.toStdString();
        // The answer has to be queued before Unload, which asks the question while it runs and
        // saves the notes on Yes.
        script.expectMessage("Save Changes?", ui::vbYes);
        EXPECT_TRUE(w.Unload());
        script.verify();
        EXPECT_EQ(Scalar("SELECT Notes FROM Contacts WHERE ContactID = 1"), c.notes);
        // The cases share one database row, so the notes are put back and the forms destroyed
        // before the next case opens its own.
        Sql("UPDATE Contacts SET Notes = 'pays late' WHERE ContactID = 1");
        ui::DestroyAllForms();
    }
}

TEST_F(ClientTest, StampGoesBeforeAndAfterTheTextAndAtLineStarts) {
    struct Case {
        QString notes;
        // CR and LF count as one position each, so 4 in "ab\r\ncd" is the place just before the
        // "c".
        int caret;
        QString after;
    };
    const QString stamp = "On 14/06/2004 ";
    // A blank separates the stamp from text before it, but not at the start of the notes or of a
    // line with text in it. At the very end of the notes the blank is added even after a line
    // break, as the last case shows.
    for (const Case& c : {Case{"abc", 3, "abc " + stamp + "x"}, Case{"abc", 0, stamp + "xabc"},
                          Case{"ab\r\ncd", 4, "ab\r\n" + stamp + "xcd"}, Case{"abc", 1, "a " + stamp + "xbc"},
                          Case{"ab\r\n", 4, "ab\r\n " + stamp + "x"}}) {
        // The line break is spliced in as an SQL expression, so "ab\r\ncd" becomes 'ab' ||
        // char(13, 10) || 'cd'. A copy is edited because the case itself is const.
        Sql("UPDATE Contacts SET Notes = '" + QString(c.notes).replace("\r\n", "' || char(13, 10) || '") +
            "' WHERE ContactID = 1");
        frmClient& w = Open();
        w.txtDescription.SetSelStart(c.caret);
        QTest::keyClick(w.txtDescription.widget(), Qt::Key_X);
        EXPECT_EQ(w.txtDescription.Text(), c.after) << c.notes.toStdString() << " at " << c.caret;
        QTest::keyClick(w.txtDescription.widget(), Qt::Key_Y);
        EXPECT_EQ(w.txtDescription.Text().count(stamp), 1) << "only the first key stamps";
        // The typed keys count as a change, so the mark is cleared before the form goes, since
        // these notes are not to be saved.
        w.SetDataChanged(false);
        ui::DestroyAllForms();
    }
}

TEST_F(ClientTest, AmountsInAnotherRegionalFormatKeepTheBalance) {
    vb::SetLocale(QLocale(QLocale::German, QLocale::Germany));
    frmClient& w = Open();
    struct Case {
        QString amount;
        QString paid;
        int dueCents;
    };
    // In the German format the point groups thousands and the comma starts the decimals: 1.234,50
    // less 234,25 is 1000.25, or 100025 cents, and "2.000" is two thousand, not two. The second
    // case is overpaid by 0.40, so its balance is negative.
    for (const Case& c :
         {Case{"1.234,50", "234,25", 100025}, Case{"100", "100,4", -40}, Case{"2.000", "0", 200000}}) {
        w.txtDebtAmount.SetText(c.amount);
        w.txtPaid.SetText(c.paid);
        EXPECT_EQ(w.txtDue.Text(), Money(c.dueCents / 100.0)) << c.amount.toStdString();
        w.cmdPaymentsSave.Press();
        // The balance worked out from the two stored amounts must agree with the stored [Amount
        // Due]. Rounding to whole cents keeps binary fractions out of the comparison, and both %1
        // markers are filled by the same arg call, giving for example "100025|100025".
        EXPECT_EQ(Scalar("SELECT CAST(round((DebtAmount - PaidAmount) * 100) AS INTEGER) || '|' || "
                         "CAST(round([Amount Due] * 100) AS INTEGER) FROM Debts WHERE ID = 10"),
                  QString("%1|%1").arg(c.dueCents))
            << c.amount.toStdString();
    }
    w.txtPaid.SetText(Money(0));
    w.MoneyBox_GotFocus(w.txtPaid);
    EXPECT_EQ(w.txtPaid.Text(), Money(0)) << "entering a box keeps its leading digit";
}

TEST_F(ClientTest, ANewClientWhoseNameIsTooLongIsNamedAndNeitherStoredNorListed) {
    frmClient& w = Open(true);
    w.Option1(1).SetValue(true);
    const QStringList before = Entries(w.cboClient(0));
    // The handler runs inside cmdNew.Press below, while the dialog is open. It has to cancel at
    // the end, because the refused OK leaves the dialog up.
    script.expectModal("frmClientDetails", [](ui::Form& f) {
        auto& d = static_cast<frmClientDetails&>(f);
        d.txtFirst.SetText(QString(256, 'x'));
        d.txtLast.SetText("Dee");
        d.txtCompany.SetText("Acme");
        d.cmdOK.Press(); // refused, the dialog stays with what was typed
        EXPECT_EQ(d.txtFirst.Text(), QString(256, 'x'));
        d.cmdCancel.Press();
    });
    // Queued after the dialog because the message appears while the dialog's handler is already
    // running, at its cmdOK.Press.
    script.expectMessage("The Text in 'First Name' is Too Long.");
    w.cmdNew.Press();
    script.verify();
    EXPECT_FALSE(ui::IsLoaded<frmClientDetails>());
    EXPECT_EQ(Entries(w.cboClient(0)), before);
    EXPECT_EQ(Entries(w.cboClient(1)), before);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Contacts"), "2");
}

} // namespace
