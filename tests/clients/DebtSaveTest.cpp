/*
 * Changes debts and clients through the window's buttons and checks what reaches the database:
 * saving, adding, renaming and deleting, with refusals, amounts at the edges of the money range
 * and the total owed. The usual path is to set the boxes, script the messages or inputs the step
 * will ask for, press the button and read the rows back. The window opens on Acme with debt 10
 * shown, so a test can edit that debt without picking anything. Stored dates follow a current day
 * of 14 June 2004. Loops that open a window per case destroy the forms at the end, so that the
 * next case loads afresh.
 */
#include "clients/frmClientDetails.h"
#include "tests/clients/ClientFixture.h"
#include <QApplication>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

namespace {

// Paying all 100 sets the paid flag, today's date and a due amount of 0; the second save, with 10
// paid, must undo the flag and date and leave 90.
TEST_F(ClientTest, SavingAPaymentStoresPaidStateAndLetters) {
    frmClient& w = Open();
    w.txtPaid.SetText("100");
    w.lstTemplates.SetSelected(0, false); // the letter recorded on 01/06 is taken back
    w.lstTemplates.SetSelected(1, true);
    EXPECT_TRUE(w.IsDataChanged());
    w.cmdPaymentsSave.Press();
    // Joining with || gives Null as soon as one part is Null, so this text also proves that none
    // of them is. Where Null is expected, coalesce names it.
    EXPECT_EQ(Scalar("SELECT Paid || '|' || DatePaid || '|' || PaidAmount || '|' || [Amount Due] FROM Debts "
                     "WHERE ID = 10"),
              "1|2004-06-14|100|0");
    EXPECT_EQ(Scalar("SELECT group_concat(TemplateID || '@' || [Date]) FROM SentWhat WHERE DebtID = 10"),
              "1001@2004-06-14");
    // The contact date was not edited, but the save wrote it back as the box shows it, day first,
    // in place of 2004-07-01.
    EXPECT_EQ(Scalar("SELECT NextDate FROM Contacts WHERE ContactID = 1"), "01/07/2004");
    EXPECT_EQ(w.lstDebts.ItemData(w.lstDebts.ListIndex()), 10) << "the saved debt is shown again";
    EXPECT_TRUE(w.lstDebts.Selected(w.lstDebts.ListIndex())) << "paid debts are ticked";
    EXPECT_EQ(w.lblTotal.Caption(), "Total Amount Owed Is " + Money(50));
    EXPECT_FALSE(w.IsDataChanged());

    w.txtPaid.SetText("10");
    w.cmdPaymentsSave.Press();
    EXPECT_EQ(Scalar("SELECT Paid || '|' || coalesce(DatePaid, 'none') || '|' || [Amount Due] FROM Debts "
                     "WHERE ID = 10"),
              "0|none|90");
}

// A debt is paid once what was paid covers what it is owed: paying more than owed, or owing nothing,
// counts as paid in full; a cent short does not.
TEST_F(ClientTest, PaidInFullCoversOverpaymentAndNothingOwed) {
    const struct {
        const char* amount;
        const char* paid;
        const char* stored; // Paid|DatePaid|Amount Due
        bool ticked;
    } cases[] = {
        {"100", "120", "1|2004-06-14|-20", true},
        {"0", "0", "1|2004-06-14|0", true},
        {"100", "99.99", "0|none|0.01", false},
    };
    frmClient& w = Open();
    // The cases save the same debt in the same window, so the last one also shows that being a
    // cent short takes back the paid flag, the date and the tick left by the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paid) + " paid of " + c.amount);
        w.txtDebtAmount.SetText(c.amount);
        w.txtPaid.SetText(c.paid);
        w.cmdPaymentsSave.Press();
        EXPECT_EQ(Scalar("SELECT Paid || '|' || coalesce(DatePaid, 'none') || '|' || [Amount Due] FROM Debts "
                         "WHERE ID = 10"),
                  c.stored);
        EXPECT_EQ(w.lstDebts.Selected(w.lstDebts.ListIndex()), c.ticked);
    }
}

TEST_F(ClientTest, SaveRefusesABoxItCannotStoreAndKeepsTheEdits) {
    struct Case {
        ui::TextBox frmClient::*box;
        QString text;
        QString message;
    };
    for (const Case& c :
         {Case{&frmClient::txtDebtAmount, "", "Please Enter an Amount in 'Total Sum Due'"},
          Case{&frmClient::txtInvoiceDate, "soon", "Please Enter a Date in 'Invoice Date'"}}) {
        frmClient& w = Open();
        (w.*c.box).SetText(c.text);
        script.expectMessage(c.message);
        w.cmdPaymentsSave.Press();
        script.verify();
        EXPECT_TRUE(w.IsDataChanged()) << c.message.toStdString();
        EXPECT_EQ(Scalar("SELECT DebtAmount || '|' || DebtDate FROM Debts WHERE ID = 10"), "100|2004-05-01");
        ui::DestroyAllForms();
    }
}

// The largest amount shows in cents from its own units, and what the window shows is stored again as
// it was: the edges of the range, and amounts of sixteen digits. The total owed adds them up exactly.
TEST_F(ClientTest, LargeAmountsShowAsStoredAndTheirTextsStoreAgain) {
    // The first amount is the greatest money value. It shows as .58, and reading that text
    // literally would lose 0.0007, yet the save must keep .5807. The second is the least value;
    // with 0 paid it counts as paid in full, and its negative balance does not lower the total,
    // which stays at the other debt's 1234567890123.45. The third leaves 5000000000000.70 -
    // 1234567890123.44 = 3765432109877.26, and the other debt brings the total to
    // 5000000000000.71.
    const struct {
        const char* stored; // DebtAmount and PaidAmount as SQL writes them
        QString amount, paid;
        QString after; // DebtAmount|PaidAmount|Amount Due|Paid once the shown texts are saved again
        QString total; // with the client's other debt of 1234567890123.45
    } cases[] = {
        {"922337203685477.5807, 0", "£922,337,203,685,477.58", "£0.00",
         "922337203685477.5807|0|922337203685477.5807|False", ""},
        {"-922337203685477.5808, 0", "(£922,337,203,685,477.58)", "£0.00",
         "-922337203685477.5808|0|-922337203685477.5808|True", "£1,234,567,890,123.45"},
        {"5000000000000.70, 1234567890123.44", "£5,000,000,000,000.70", "£1,234,567,890,123.44",
         "5000000000000.7|1234567890123.44|3765432109877.26|False", "£5,000,000,000,000.71"},
        {"99999999999998.9, 99999999999998.89", "£99,999,999,999,998.90", "£99,999,999,999,998.89",
         "99999999999998.9|99999999999998.89|0.01|False", "£1,234,567,890,123.46"},
    };
    Sql("UPDATE Debts SET DebtAmount = 1234567890123.45, [Amount Due] = 1234567890123.45 WHERE ID = 11");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The case's text holds both values, which fill the two columns in order. Amount Due keeps
        // its old value here, so the one checked below comes from the save.
        Sql(QString("UPDATE Debts SET (DebtAmount, PaidAmount) = (%1) WHERE ID = 10").arg(c.stored));
        frmClient& w = Open();
        EXPECT_EQ(w.txtDebtAmount.Text(), c.amount);
        EXPECT_EQ(w.txtPaid.Text(), c.paid);
        w.txtDebtAmount.SetText(w.txtDebtAmount.Text()); // as shown, typed again
        // The added blank makes the text differ from what was loaded without changing the amount
        // it stands for.
        w.txtPaid.SetText(w.txtPaid.Text() + " ");
        w.cmdPaymentsSave.Press();
        EXPECT_EQ(
            testsupport::Rows("SELECT DebtAmount, PaidAmount, [Amount Due], Paid FROM Debts WHERE ID = 10"),
            QStringList{c.after});
        if (!c.total.isEmpty()) { // past the range of money, it shows as the number it is
            EXPECT_EQ(w.lblTotal.Caption(), "Total Amount Owed Is " + c.total);
        }
        ui::DestroyAllForms();
    }
}

// An amount past the range of money, or a balance past it, is refused as the database refuses it, and
// the boxes keep what the user typed.
TEST_F(ClientTest, SaveRefusesMoneyPastTheRangeAndKeepsWhatWasTyped) {
    // The first two cases hold a value one ten-thousandth outside the range, above it and below
    // it. In the last two each value fits, but the balance does not: the greatest value less -20
    // goes above the range, the least value less 20 below it.
    const struct {
        const char* amount;
        const char* paid;
    } cases[] = {
        {"922337203685477.5808", "0"},
        {"100", "-922337203685477.5809"},
        {"922337203685477.5807", "-20"},
        {"-922337203685477.5808", "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " paid " + c.paid);
        frmClient& w = Open();
        w.txtDebtAmount.SetText(c.amount);
        w.txtPaid.SetText(c.paid);
        script.expectMessage("6 Overflow");
        w.cmdPaymentsSave.Press();
        script.verify();
        EXPECT_EQ(w.txtDebtAmount.Text(), c.amount);
        EXPECT_EQ(w.txtPaid.Text(), c.paid);
        EXPECT_TRUE(w.IsDataChanged());
        EXPECT_EQ(
            Scalar("SELECT DebtAmount || '|' || PaidAmount || '|' || [Amount Due] FROM Debts WHERE ID = 10"),
            "100|40|60");
        ui::DestroyAllForms();
    }
}

// The silent save as the mouse passes over the debt list: a refused box is reported once, not on every
// move, until the user changes a box; the message names the box without a stray blank.
TEST_F(ClientTest, RefusedSilentSaveReportsOnceUntilABoxChanges) {
    // Replaces the fixture's Invoice before the window opens, so that the message says 'Date'
    // instead of 'Invoice Date'.
    Registry::SaveSetting("DebtText", "");
    frmClient& w = Open();
    w.txtInvoiceDate.SetText("31/02/2024");
    script.expectMessage("Please Enter a Date in 'Date'");
    for (int move = 0; move < 5; ++move)
        w.lstDebts_MouseMove();
    script.verify();
    // Still no real date, but a changed box, which makes the next refusal be reported once more.
    w.txtInvoiceDate.SetText("30/02/2024");
    script.expectMessage("Please Enter a Date in 'Date'");
    w.lstDebts_MouseMove();
    w.lstDebts_MouseMove();
    script.verify();
    w.txtInvoiceDate.SetText("28/02/2024");
    w.lstDebts_MouseMove();
    EXPECT_EQ(Scalar("SELECT DebtDate FROM Debts WHERE ID = 10"), "28/02/2024");
}

// A missing date is allowed and becomes Null, unlike a missing amount, which the save refuses.
TEST_F(ClientTest, EmptyInvoiceDateClearsTheStoredDate) {
    frmClient& w = Open();
    w.txtInvoiceDate.SetText("");
    w.cmdPaymentsSave.Press();
    EXPECT_EQ(Scalar("SELECT coalesce(DebtDate, 'none') FROM Debts WHERE ID = 10"), "none");
}

TEST_F(ClientTest, PastContactDateAsksOncePerSave) {
    struct Case {
        int answer;
        QString stored;
    };
    // 1 June is before the current day, which brings up the question. No keeps the past date, Yes
    // stores Null; the second case starts from the past date that the first one stored.
    for (const Case& c : {Case{ui::vbNo, "01/06/2004"}, Case{ui::vbYes, "none"}}) {
        frmClient& w = Open();
        w.txtNextContactDate.SetText("01/06/2004");
        script.expectMessage("Remove the Contact Date?", c.answer);
        w.cmdPaymentsSave.Press();
        script.verify();
        EXPECT_EQ(Scalar("SELECT coalesce(NextDate, 'none') FROM Contacts WHERE ContactID = 1"), c.stored);
        ui::DestroyAllForms();
    }
}

TEST_F(ClientTest, SavingADebtRemovedMeanwhileAddsNoRow) {
    frmClient& w = Open();
    w.txtPaid.SetText("60");
    // Removes the row while the window still shows it with an unsaved payment. The save must
    // report this and reload the list, not insert the debt again.
    Sql("DELETE FROM Debts WHERE ID = 10");
    script.expectMessage("Unable to Find 'Invoice INV-1'!");
    w.cmdPaymentsSave.Press();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Debts"), "1");
    EXPECT_EQ(Entries(w.lstDebts), QStringList({"Invoice INV-2"}));
}

TEST_F(ClientTest, NewDebtIsStoredAndChosen) {
    frmClient& w = Open();
    script.expectInput("Please Enter the Invoice Number", "INV-9");
    w.cmdPaymentsNew.Press();
    EXPECT_EQ(Scalar("SELECT ContactID || '|' || DebtDate FROM Debts WHERE InvoiceNum = 'INV-9'"),
              "1|2004-06-14");
    EXPECT_EQ(w.lstDebts.List(w.lstDebts.ListIndex()), "Invoice INV-9");
    script.expectInput("Please Enter the Invoice Number", "");
    w.cmdPaymentsNew.Press();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Debts"), "3");
}

// The box that asks for the new debt's number is wide enough for a window manager to show its whole
// title, which it draws in the style's bold title-bar font beside an icon and three buttons.
TEST_F(ClientTest, NewDebtNumberBoxShowsItsWholeTitle) {
    frmClient& w = Open();
    testsupport::RealDialogs shown;
    QString title;
    int width = 0;
    int needed = 0;
    // The press below does not return until the box closes, so a timer that fires inside the box's
    // own event loop has to measure and dismiss it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        QStyleOptionTitleBar bar;
        bar.initFrom(box);
        // Takes the title bar's height as the width of a square button, four of them for the icon
        // and three buttons.
        const int button = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, box);
        needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * button;
        box->reject();
    });
    answer.start(10);
    w.cmdPaymentsNew.Press();
    // Also proves that the box was seen: had it not been, width and needed would both be 0 and the
    // next check would pass.
    EXPECT_EQ(title, "Invoice Number Required");
    EXPECT_GE(width, needed);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Debts"), "2") << "cancelled";
}

// A number longer than the column keeps its first 50 characters rather than failing the new debt.
TEST_F(ClientTest, NewDebtKeepsTheFirstFiftyCharactersOfItsNumber) {
    frmClient& w = Open();
    script.expectInput("Please Enter the Invoice Number", QString(50, 'N') + "-over");
    w.cmdPaymentsNew.Press();
    EXPECT_EQ(Scalar("SELECT InvoiceNum FROM Debts WHERE ID NOT IN (10, 11)"), QString(50, 'N'));
}

// The total follows every save of a debt: the row New stores for a client who owes already, and each
// save of that debt after it.
TEST_F(ClientTest, TheTotalOwedFollowsEverySave) {
    frmClient& w = Open();
    Pick(w, 0, "Acme"); // Ann owes 60 and 50
    script.expectInput("Please Enter the Invoice Number", "INV-9");
    w.cmdPaymentsNew.Press();
    EXPECT_EQ(w.lblTotal.Caption().toStdString(), ("Total Amount Owed Is " + Money(110)).toStdString());
    // The other debts keep owing 110, so the saves give 110 + 50 = 160, then 110 + 80 - 20 = 170,
    // then 110 + 0 once the new debt is paid off.
    const struct {
        const char* amount;
        const char* paid;
        double owed;
    } saves[] = {{"50", "0", 160}, {"80", "20", 170}, {"80", "80", 110}};
    for (const auto& save : saves) {
        SCOPED_TRACE(std::string(save.amount) + " less " + save.paid);
        w.txtDebtAmount.SetText(save.amount);
        w.txtPaid.SetText(save.paid);
        w.cmdPaymentsSave.Press();
        EXPECT_EQ(w.lblTotal.Caption().toStdString(),
                  ("Total Amount Owed Is " + Money(save.owed)).toStdString());
        EXPECT_EQ(w.lblTotal.ToolTipText().toStdString(), Money(save.owed).toStdString());
    }
}

// A total past the range of money shows as the number it is, whole, inside the total's box, which keeps
// its place and size; a small total afterwards shows in the box's own font again.
TEST_F(ClientTest, ATotalPastTheRangeOfMoneyShowsWholeInsideItsBox) {
    frmClient& w = Open();
    QLabel* total = w.lblTotal.label();
    const QRect box = total->geometry();
    const int ownSize = QFontInfo(total->font()).pixelSize();
    const auto fits = [&] {
        return QFontMetrics(total->font()).horizontalAdvance(total->text()) <= total->contentsRect().width();
    };
    Pick(w, 0, "Acme"); // Ann owes 60 and 50
    // The first amount fits the range alone, but with the 110 already owed the total goes past it
    // to 922337203685587.58.
    for (const char* amount : {"922337203685477.58", "5000000000000.70"}) {
        SCOPED_TRACE(amount);
        script.expectInput("Please Enter the Invoice Number", QString("BIG-") + amount);
        w.cmdPaymentsNew.Press();
        w.txtDebtAmount.SetText(amount);
        w.cmdPaymentsSave.Press();
        script.verify(); // no error on the way
        EXPECT_EQ(total->geometry(), box);
        EXPECT_TRUE(fits()) << total->text().toStdString();
        EXPECT_LT(QFontInfo(total->font()).pixelSize(), ownSize);
    }
    // The exact sum is 110 + 922337203685477.58 + 5000000000000.70 = 927337203685588.28; it shows
    // with 15 significant digits, which leaves none for the cents.
    EXPECT_EQ(w.lblTotal.Caption().toStdString(), "Total Amount Owed Is £927,337,203,685,588.00");
    EXPECT_EQ(w.lblTotal.ToolTipText().toStdString(), "£927,337,203,685,588.00");

    Pick(w, 0, "Zeta Ltd");
    EXPECT_EQ(w.lblTotal.Caption(), "Total Amount Owed Is " + Money(0));
    EXPECT_EQ(total->geometry(), box);
    EXPECT_EQ(QFontInfo(total->font()).pixelSize(), ownSize);
}

TEST_F(ClientTest, DeletingADebtTakesItsLettersWithIt) {
    frmClient& w = Open();
    // No must leave both debts; the same press answered with Yes then removes debt 10 and the one
    // sent letter, which was its own.
    script.expectMessage("Are You Sure You Want to Remove the Debt 'Invoice INV-1'?", ui::vbNo);
    w.cmdPaymentsDelete.Press();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Debts"), "2");
    script.expectMessage("Are You Sure You Want to Remove the Debt 'Invoice INV-1'?", ui::vbYes);
    w.cmdPaymentsDelete.Press();
    EXPECT_EQ(Scalar("SELECT group_concat(ID) FROM Debts"), "11");
    EXPECT_EQ(Scalar("SELECT count(*) FROM SentWhat"), "0");
    EXPECT_EQ(Entries(w.lstDebts), QStringList({"Invoice INV-2"}));
}

TEST_F(ClientTest, RenamingOffersTheStoredNumber) {
    // 40 digits, which the list cuts to 22 and three dots. Renaming has to offer the full number,
    // or accepting the offer would store the shortened one.
    const QString longNumber = "1234567890123456789012345678901234567890";
    Sql("UPDATE Debts SET InvoiceNum = '" + longNumber + "' WHERE ID = 10");
    frmClient& w = Open();
    ASSERT_EQ(w.lstDebts.ItemData(w.lstDebts.ListIndex()), 10);
    EXPECT_EQ(w.lstDebts.List(w.lstDebts.ListIndex()), "Invoice 1234567890123456789012 ...");
    script.expectInput("Enter New Invoice Number", "A-1");
    w.lstDebts_DblClick();
    ASSERT_FALSE(script.asked().empty());
    EXPECT_EQ(script.asked().back().detail, longNumber);
    EXPECT_EQ(Scalar("SELECT InvoiceNum FROM Debts WHERE ID = 10"), "A-1");
}

TEST_F(ClientTest, NewClientThroughTheDialog) {
    struct Case {
        bool person;
        QString entry;
    };
    for (const Case& c : {Case{true, "Cy Dee"}, Case{false, "Acme"}}) {
        frmClient& w = Open(c.person);
        w.Option1(1).SetValue(true);
        // These steps run while the dialog is open, inside the press of New. Both names alone
        // leave OK disabled; the company has to be filled in as well.
        script.expectModal("frmClientDetails", [](ui::Form& f) {
            auto& d = static_cast<frmClientDetails&>(f);
            d.txtFirst.SetText("Cy");
            d.txtLast.SetText("Dee");
            EXPECT_FALSE(d.cmdOK.Enabled());
            d.txtCompany.SetText("Acme");
            d.cmdOK.Press();
        });
        w.cmdNew.Press();
        script.verify();
        const QString id = Scalar("SELECT ContactID FROM Contacts WHERE FirstName = 'Cy'");
        ASSERT_FALSE(id.isEmpty());
        // In company focus the new client and Ann are both listed as Acme, so the ID behind the
        // entry has to tell which one is chosen.
        EXPECT_EQ(w.cboClient(1).ItemData(w.cboClient(1).ListIndex()), id.toInt());
        EXPECT_EQ(w.cboClient(1).Text(), c.entry);
        EXPECT_EQ(w.cboClient(0).ListIndex(), w.cboClient(1).ListIndex());
        EXPECT_EQ(w.txtFirstName.Text(), "Cy");
        EXPECT_EQ(Scalar("SELECT coalesce(Dear, 'none') FROM Contacts WHERE ContactID = " + id), "none");
        // The next case looks its client up by the name Cy and must not find this one.
        Sql("DELETE FROM Contacts WHERE ContactID = " + id);
        ui::DestroyAllForms();
    }
}

TEST_F(ClientTest, SavingTheClientPageUpdatesBothLists) {
    frmClient& w = Open(true);
    w.Option1(1).SetValue(true);
    // Dear is not typed here: setting the first name fills it, and the save stores both.
    w.txtFirstName.SetText("Anna");
    EXPECT_EQ(w.txtDear.Text(), "Anna");
    // The blanks around VIP are trimmed before it is stored, and the new word joins the list of
    // identifiers.
    w.cboIdentifier.SetText("  VIP ");
    w.cmdSaveNew.Press();
    EXPECT_EQ(
        Scalar("SELECT FirstName || '|' || Dear || '|' || Identifier FROM Contacts WHERE ContactID = 1"),
        "Anna|Anna|VIP");
    EXPECT_EQ(w.cboClient(0).List(w.cboClient(0).ListIndex()), "Anna Lee");
    EXPECT_TRUE(Entries(w.cboIdentifier).contains("VIP"));
}

TEST_F(ClientTest, DeletingAClientRemovesItsDebtsAndLetters) {
    // Gives the other client a debt and a letter, so that the checks show the delete reaching
    // Ann's rows and sparing the rest.
    Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, InvoiceNum) VALUES (20, 2, 5, 'Z-1')");
    Sql("INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (20, 1000, '2004-06-01')");
    frmClient& w = Open();
    w.Option1(1).SetValue(true);
    script.expectMessage("Are You Sure You Want to Remove 'Acme' from the database?", ui::vbYes);
    w.cmdDelete.Press();
    EXPECT_EQ(Scalar("SELECT group_concat(ContactID) FROM Contacts"), "2");
    EXPECT_EQ(Scalar("SELECT group_concat(ID) FROM Debts"), "20");
    EXPECT_EQ(Scalar("SELECT group_concat(DebtID) FROM SentWhat"), "20");
    EXPECT_EQ(Entries(w.cboClient(0)), QStringList({"Zeta Ltd"}));
    // With the client gone the window returns to the payments page.
    EXPECT_TRUE(w.Option1(0).Value());
}

} // namespace
