/*
 * Corrects single details of a debt through the explorer, as a user does, and checks the database
 * afterwards. A test first scripts the answer to the dialog, then Correct picks the view and the
 * debt and double-clicks the detail, which opens that dialog. Row reads the debt's columns before
 * and after, so a change to another of those columns shows up as well as a missing one.
 */
#include "tests/explorer/ExplorerFixture.h"
#include "tests/support/DateDialog.h"

namespace {

using testsupport::AnswerDate;

class CorrectionTest : public ExplorerTest {
protected:
    // These names go into the SQL as they stand, so the one with a space carries its brackets. The
    // list's item keys use the same name without them, which is why a case below gives both a
    // field and a column.
    static constexpr const char* Columns[] = {"Description", "DebtAmount", "PaidAmount", "[Amount Due]",
                                              "DebtDate",    "InvoiceNum", "Paid",       "ContactID"};
    // Every stored field of a debt, by column.
    QStringList Row(int id) {
        QStringList out;
        for (const char* column : Columns)
            out << QString::fromLatin1(column) + QLatin1Char('=') +
                       Scalar(QStringLiteral("SELECT %1 FROM Debts WHERE ID = %2").arg(column).arg(id));
        return out;
    }
    // Chooses the debt in the view and double-clicks its detail.
    void Correct(int view, const QString& debtNode, const QString& field) {
        frmExplorerStyle& explorer = Explorer();
        // The view is clicked only when it is not already the chosen one. The answer must be
        // scripted before Correct is called, since the dialog opens during the double-click.
        if (!explorer.Option1(view).Value())
            QTest::mouseClick(explorer.Option1(view).widget(), Qt::LeftButton);
        ClickNode(debtNode);
        ClickItem("Debt Info " + field, true);
    }
};

TEST_F(CorrectionTest, EachDetailCorrectsExactlyItsField) {
    struct Case {
        int view;
        const char* node;
        const char* field;
        const char* startText; // the box's default
        const char* answer;
        const char* column;
        const char* stored;
    };
    // The cases build on each other and must keep their order: the fifth starts from £100.00
    // because the third stored 100 as the paid amount of the same debt, reached there through
    // another view.
    const Case cases[] = {
        {0, "d10", "Description", "roof", "new roof", "Description", "new roof"},
        {0, "d10", "DebtAmount", "£300.00", "£1,450.00", "DebtAmount", "1450"},
        {0, "d10", "PaidAmount", "£0.00", "100", "PaidAmount", "100"},
        {0, "d10", "Amount Due", "£300.00", "200.5", "[Amount Due]", "200.5"},
        {2, "b1001d10", "PaidAmount", "£100.00", "25", "PaidAmount", "25"},  // a debt under an action
        {0, "d20", "DebtAmount", "£600.00", "£600.00", "DebtAmount", "600"}, // confirmed unchanged
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.field);
        // The debt's ID is whatever follows the last "d" of the key, so both "d10" and "b1001d10"
        // give 10.
        const int id = QString(c.node).section('d', -1).toInt();
        // The row is read anew for each case, so earlier corrections are part of what is expected
        // and only the one cell is replaced.
        QStringList expected = Row(id);
        for (QString& cell : expected)
            if (cell.startsWith(QString::fromLatin1(c.column) + "="))
                cell = QString::fromLatin1(c.column) + "=" + c.stored;
        script.expectInput("Please Enter New Information", c.answer);
        Correct(c.view, c.node, c.field);
        ASSERT_FALSE(script.asked().empty());
        EXPECT_EQ(script.asked().back().title, "Modify Data");
        EXPECT_EQ(script.asked().back().detail, c.startText);
        EXPECT_EQ(Row(id), expected);
        // The list shows the stored value again.
        EXPECT_EQ(Explorer().ClientTree.SelectedItem()->Key(), c.node);
        EXPECT_EQ(Explorer().ListView1.ListItems().Count(), 5);
    }
}

// The date dialog answers in the regional short date: a month-first region's 3/5 is the 5th of March.
TEST_F(CorrectionTest, TheDateIsStoredAsTheDateChosenInAnyRegion) {
    Open();
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    script.expectModal("frmSelectDate", AnswerDate(QDate(2004, 3, 5)));
    Correct(0, "d10", "DebtDate");
    // The comparison is with the stored text, so a day and month swapped on the way, 2004-05-03,
    // would count no row.
    EXPECT_EQ(Scalar("SELECT count(*) FROM Debts WHERE ID = 10 AND DebtDate = '2004-03-05'"), "1");
    EXPECT_EQ(Explorer().ListView1.ListItems()("Debt Info DebtDate").Text(),
              "The Debt was Incurred on 3/5/2004");
    // The other tests here expect pounds and day-first dates, so the region is set back.
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// A correction writes its one field and works nothing out from it: amounts that now cover the debt
// neither mark it paid nor date a payment.
TEST_F(CorrectionTest, AnAmountThatNowCoversTheDebtLeavesItUnpaid) {
    struct Case {
        const char* field;
        const char* answer;
    };
    // The corrections add up on debt 10, which starts at 300 owed, 0 paid and 300 due. After the
    // first the payment equals the debt, and after all three the row holds 0, 300 and 0.
    const Case cases[] = {{"PaidAmount", "300"}, {"DebtAmount", "0"}, {"Amount Due", "0"}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        script.expectInput("Please Enter New Information", c.answer);
        Correct(0, "d10", c.field);
        EXPECT_EQ(Scalar("SELECT Paid || '/' || ifnull(DatePaid, 'none') FROM Debts WHERE ID = 10"),
                  "0/none");
    }
    EXPECT_EQ(
        Scalar("SELECT DebtAmount || '/' || PaidAmount || '/' || [Amount Due] FROM Debts WHERE ID = 10"),
        "0/300/0");
}

TEST_F(CorrectionTest, CancelOrAnEmptyAnswerWritesNothing) {
    Open();
    const QStringList before = Row(10);
    script.expectInput("Please Enter New Information", "");
    Correct(0, "d10", "Description");
    // An invalid date stands for a dialog left without a choice.
    script.expectModal("frmSelectDate", AnswerDate(QDate()));
    Correct(0, "d10", "DebtDate");
    EXPECT_EQ(Row(10), before);

    // The placeholder of a debt without a description is no default text.
    const QStringList other = Row(11);
    script.expectInput("Please Enter New Information", "");
    Correct(0, "d11", "Description");
    EXPECT_EQ(script.asked().back().detail, "");
    EXPECT_EQ(Row(11), other);
}

TEST_F(CorrectionTest, LettersForAnAmountAreReportedOnceAndChangeNothing) {
    Open();
    const QStringList before = Row(10);
    script.expectInput("Please Enter New Information", "lots").expectMessage("");
    Correct(0, "d10", "DebtAmount");
    EXPECT_EQ(Row(10), before);
    // The input box is in the list of dialogs asked as well, so only those of the message kind are
    // counted.
    int messages = 0;
    for (const auto& q : script.asked())
        messages += q.kind == testsupport::DialogScript::Kind::Message;
    EXPECT_EQ(messages, 1);
}

} // namespace
