/*
 * Works the client window through its controls and checks what the user then sees: client lists,
 * debt boxes, letters, age tabs and the characters names are drawn in. Setting a text or pressing
 * a button runs the window's own handlers at once, so a test can compare controls straight after.
 * Scalar opens the database anew and so reads what is stored, not what stands in the boxes.
 * Messages have to be scripted before the step that raises them.
 */
#include "clients/frmClientDetails.h"
#include "tests/clients/ClientFixture.h"
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// One way of naming clients: the entries both lists must then hold, and the one that stands for
// Ann Lee.
struct FocusCase {
    bool person;
    QStringList entries;
    QString ann;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << (c.person ? "person focus" : "company focus");
}

class FocusTest : public ClientTest, public ::testing::WithParamInterface<FocusCase> {};

// The focus changes the names in the lists but not what they lead to, so both cases expect the
// same debts.
TEST_P(FocusTest, PickingAClientShowsItsDebtsAmountsAndLetters) {
    frmClient& w = Open(GetParam().person);
    EXPECT_EQ(Entries(w.cboClient(0)), GetParam().entries);
    EXPECT_EQ(Entries(w.cboClient(1)), GetParam().entries);
    Pick(w, 0, GetParam().ann);
    EXPECT_EQ(w.cboClient(1).ListIndex(), w.cboClient(0).ListIndex())
        << "both pages stand on the same client";
    EXPECT_EQ(Entries(w.lstDebts), QStringList({"Invoice INV-1", "Invoice INV-2"}));
    EXPECT_EQ(w.lstDebts.ListIndex(), 0);
    EXPECT_EQ(w.txtDebtAmount.Text(), Money(100));
    EXPECT_EQ(w.txtPaid.Text(), Money(40));
    EXPECT_EQ(w.txtDue.Text(), Money(60));
    EXPECT_EQ(w.txtInvoiceDate.Text(), "01/05/2004");
    EXPECT_EQ(w.txtNextContactDate.Text(), "01/07/2004");
    EXPECT_EQ(w.txtDescription.Text(), "pays late");
    // The total covers the client and not just the shown debt: 60 left on INV-1 plus 50 on INV-2.
    EXPECT_EQ(w.lblTotal.Caption(), "Total Amount Owed Is " + Money(110));
    ASSERT_EQ(w.lstTemplates.ListCount(), 2);
    // A letter already sent carries its date after a tab and is ticked; SentWhat holds one for
    // debt 10 and template 1000, none for 1001.
    EXPECT_EQ(w.lstTemplates.List(0), "First Letter\t01/06/2004");
    EXPECT_TRUE(w.lstTemplates.Selected(0));
    EXPECT_FALSE(w.lstTemplates.Selected(1));
    EXPECT_FALSE(w.IsDataChanged()) << "loading is no change";
}

INSTANTIATE_TEST_SUITE_P(Focus, FocusTest,
                         ::testing::Values(FocusCase{false, {"Acme", "Zeta Ltd"}, "Acme"},
                                           FocusCase{true, {"Ann Lee", "Bob Brown"}, "Ann Lee"}),
                         [](const ::testing::TestParamInfo<FocusCase>& info) {
                             // Test names may hold letters and digits but no blanks, so the texts
                             // of PrintTo would not do here.
                             return std::string(info.param.person ? "Person" : "Company");
                         });

TEST_F(ClientTest, ClientWithoutDebtsShowsThePlaceholderAndNewOnly) {
    frmClient& w = Open();
    Pick(w, 0, "Zeta Ltd");
    EXPECT_EQ(Entries(w.lstDebts), QStringList({"No Outstanding Debts"}));
    // Real entries carry their debt's ID as item data; -1 marks a row with no debt behind it.
    EXPECT_EQ(w.lstDebts.ItemData(0), -1);
    EXPECT_FALSE(w.lstDebts.Enabled());
    EXPECT_TRUE(w.cmdPaymentsNew.Enabled());
    EXPECT_FALSE(w.cmdPaymentsSave.Enabled());
    EXPECT_EQ(w.lblTotal.Caption(), "Total Amount Owed Is " + Money(0));
}

// Zeta Ltd has no debts and so belongs to no age band; it shows up under All again. Acme has a
// debt in both of the first two bands and is listed in both.
TEST_F(ClientTest, AgeTabsNarrowTheClientLists) {
    frmClient& w = Open();
    QStringList captions, keys;
    for (int i = 1; i <= w.TabStrip1.Tabs().Count(); ++i) {
        captions << w.TabStrip1.Tabs()(i).Caption();
        keys << w.TabStrip1.Tabs()(i).Key();
    }
    EXPECT_EQ(captions, QStringList({"All Clients", "0 - 29", "30 - 59", "60 - 89", "90 - 119", "120+"}));
    EXPECT_EQ(keys, QStringList({"All", "A1", "A2", "A3", "A4", "A5"}));
    struct Case {
        QString key;
        QStringList clients;
    };
    // INV-1 is 44 days old, INV-2 four days.
    for (const Case& c :
         {Case{"A2", {"Acme"}}, Case{"A1", {"Acme"}}, Case{"A5", {}}, Case{"All", {"Acme", "Zeta Ltd"}}}) {
        w.TabStrip1.SetSelectedItem(w.TabStrip1.Tabs()(c.key));
        EXPECT_EQ(Entries(w.cboClient(0)), c.clients) << c.key.toStdString();
        EXPECT_EQ(Entries(w.cboClient(1)), c.clients) << c.key.toStdString();
    }
}

TEST_F(ClientTest, TypingAPaymentRecomputesTheAmountDue) {
    frmClient& w = Open();
    struct Case {
        QString paid;
        QString due;
        uint32_t colour;
    };
    // 100 is owed, so 120 leaves -20 and £1,010.50, pound sign and comma included, leaves -910.50.
    // A due amount below zero turns red, while exactly zero keeps the normal colour.
    for (const Case& c : {Case{"100", Money(0), kWindowText}, Case{"120", Money(-20), kRed},
                          Case{"£1,010.50", Money(-910.5), kRed}, Case{"12", Money(88), kWindowText}}) {
        w.txtPaid.SetText(c.paid);
        EXPECT_EQ(w.txtDue.Text(), c.due) << c.paid.toStdString();
        EXPECT_EQ(w.txtDue.ForeColor(), c.colour) << c.paid.toStdString();
    }
    script.expectMessage("You Must Use Numbers Only!");
    // The letter is refused: the box ends on 12 again, so the due amount is still 100 - 12 = 88.
    w.txtPaid.SetText("12a");
    EXPECT_EQ(w.txtPaid.Text(), "12");
    EXPECT_EQ(w.txtDue.Text(), Money(88));
}

TEST_F(ClientTest, MoneyTextsReadAsTheyAreStored) {
    struct Case {
        QString text;
        double value;
    };
    // Group commas are skipped even when doubled, reading stops at a second decimal point, a minus
    // sign or brackets make the amount negative, and a text with no number in it counts as 0.
    for (const Case& c : {Case{"£1,234.50", 1234.5}, Case{"1,,234", 1234}, Case{"1.2.3", 1.2},
                          Case{"-£5.00", -5}, Case{"(£5.00)", -5}, Case{"abc", 0}, Case{"", 0}}) {
        EXPECT_EQ(frmClient::MoneyValue(c.text), platform::Currency::fromDouble(c.value))
            << c.text.toStdString();
    }
    EXPECT_EQ(frmClient::StripCurrencyText("£1,234.50"), "1234.50");
    // What the window shows for a negative amount reads back as that amount.
    EXPECT_EQ(frmClient::MoneyValue(CurrencyText(platform::Currency::fromDouble(-20))),
              platform::Currency::fromDouble(-20));
}

TEST_F(ClientTest, SaveChangesQuestionOnClosing) {
    struct Case {
        int answer;
        bool staysOpen;
        QString storedPaid;
    };
    for (const Case& c :
         {Case{ui::vbCancel, true, "40"}, Case{ui::vbNo, false, "40"}, Case{ui::vbYes, false, "70"}}) {
        // Puts the stored amount back, so that a case does not depend on what the one before it
        // saved.
        Sql("UPDATE Debts SET PaidAmount = 40 WHERE ID = 10");
        frmClient& w = Open();
        w.txtPaid.SetText("70");
        script.expectMessage("Save Changes?", c.answer);
        EXPECT_EQ(w.Unload(), !c.staysOpen);
        script.verify();
        EXPECT_EQ(ui::IsLoaded<frmClient>(), c.staysOpen);
        EXPECT_EQ(Scalar("SELECT PaidAmount FROM Debts WHERE ID = 10"), c.storedPaid);
        // After Cancel the window is still loaded with its unsaved 70; the next case needs a
        // freshly loaded one.
        ui::DestroyAllForms();
    }
}

TEST_F(ClientTest, MovingOverTheDebtListSavesWithoutAsking) {
    frmClient& w = Open();
    w.txtPaid.SetText("55");
    w.lstDebts_MouseMove();
    EXPECT_EQ(Scalar("SELECT PaidAmount FROM Debts WHERE ID = 10"), "55");
    EXPECT_FALSE(w.IsDataChanged());
}

TEST_F(ClientTest, SwitchingPagesLoadsTheClientPage) {
    frmClient& w = Open();
    w.Option1(1).SetValue(true);
    EXPECT_TRUE(w.Picture1(1).Visible());
    EXPECT_FALSE(w.Picture1(0).Visible());
    EXPECT_EQ(w.txtFirstName.Text(), "Ann");
    EXPECT_EQ(w.txtCompany.Text(), "Acme");
    EXPECT_TRUE(w.cmdSaveNew.Enabled());
    w.cmdCancel(1).Press();
    EXPECT_TRUE(w.Picture1(0).Visible());
    EXPECT_EQ(w.txtDebtAmount.Text(), Money(100));
}

} // namespace

namespace {

// Boxes hold what their columns hold: typing stops there, and a longer text that got in (a paste) is
// named before anything is stored, with everything typed kept.
TEST_F(ClientTest, OverLongTextIsNamedAndNothingTypedIsLost) {
    frmClient& w = Open();
    EXPECT_EQ(w.txtCompany.MaxLength(), 255);
    w.Option1(1).SetValue(true);
    // 300 characters are more than the 255 allowed; SetText puts them all in, as the check of the
    // box below shows, and so stands in for a paste.
    const QString longName(300, QChar('x'));
    w.txtCompany.SetText(longName);
    w.txtCity.SetText("Leeds");
    script.expectMessage("The Text in 'Company' is Too Long.");
    w.cmdSaveNew.Press();
    script.verify();
    EXPECT_EQ(w.txtCompany.Text(), longName);
    EXPECT_EQ(w.txtCity.Text(), "Leeds");
    // City is Null in the book, and joining Null with || gives Null, hence the coalesce. Acme with
    // nothing after the bar means that the valid Leeds was held back along with the long name.
    EXPECT_EQ(Scalar("SELECT CompanyName || '|' || coalesce(City, '') FROM Contacts WHERE ContactID = 1"),
              "Acme|");

    frmClientDetails& details = ui::Get<frmClientDetails>();
    details.txtFirst.SetText("Cy");
    details.txtLast.SetText("Doe");
    details.txtCompany.SetText(longName);
    script.expectMessage("The Text in 'Company Name' is Too Long.");
    details.cmdOK.Press();
    script.verify();
    EXPECT_TRUE(ui::IsLoaded<frmClientDetails>());
    EXPECT_EQ(details.txtCompany.Text(), longName);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Contacts"), "2");
}

} // namespace

namespace {

// Opening a client and debt from another window shows what the database holds now, also when that
// client and debt are chosen already (a combo or list runs Click only on a change).
TEST_F(ClientTest, ShowingAChosenDebtLoadsItAgain) {
    frmClient& w = Open();
    w.ShowContactDebt("1", "11");
    EXPECT_EQ(w.cboClient(0).List(w.cboClient(0).ListIndex()), "Acme");
    EXPECT_EQ(w.lstDebts.List(w.lstDebts.ListIndex()), "Invoice INV-2");
    EXPECT_EQ(w.txtDebtAmount.Text(), Money(50));

    Sql("UPDATE Debts SET DebtAmount = 75, [Amount Due] = 75 WHERE ID = 11");
    w.ShowContactDebt("1", "11");
    EXPECT_EQ(w.lstDebts.List(w.lstDebts.ListIndex()), "Invoice INV-2");
    EXPECT_EQ(w.txtDebtAmount.Text(), Money(75));

    w.ShowContactDebt("2");
    EXPECT_EQ(w.cboClient(0).List(w.cboClient(0).ListIndex()), "Zeta Ltd");
}

} // namespace

namespace {

// The glyphs a text would be drawn with in this font, falling back as the window does for characters
// the font lacks; a glyph numbered 0 is the empty box drawn for a character no font has.
QString DrawnWith(const QString& text, const QFont& font, int* boxes) {
    // Laying the text out is what makes Qt choose fonts, including the fallback ones; there are no
    // glyph runs before a line exists.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    // A run uses a single font, so a text that needed a fallback can give several family names.
    // The count is added to `boxes`, which the caller must set to 0 first.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        families << run.rawFont().familyName();
        *boxes += int(run.glyphIndexes().count(0));
    }
    return families.join(", ");
}

// Names written in Chinese and Japanese script are drawn in their own characters, in the client lists
// and in the boxes the user types them into.
TEST_F(ClientTest, ChineseAndJapaneseNamesAreDrawnNotBoxed) {
    Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES "
        "(3, '小明', '王', '北京贸易'), (4, '花子', '山田', 'カタカナ株式会社'), (5, '龍', '陳', '臺灣')");
    frmClient& w = Open(true);
    for (const QString name : {"小明 王", "花子 山田", "龍 陳"}) {
        SCOPED_TRACE(name.toStdString());
        Pick(w, 1, name);
        for (const ui::TextBox* box : {&w.txtFirstName, &w.txtLastName, &w.txtCompany}) {
            int boxes = 0;
            const QString families = DrawnWith(box->Text(), box->widget()->font(), &boxes);
            EXPECT_EQ(boxes, 0) << box->Text().toStdString() << " drawn with " << families.toStdString();
        }
        int boxes = 0;
        const QString families = DrawnWith(name, w.cboClient(1).widget()->font(), &boxes);
        EXPECT_EQ(boxes, 0) << "drawn with " << families.toStdString();
    }
}

} // namespace
