// The record of a debt kept apart from its row: the letters sent for it.
#include "core/Debts.h"
#include "core/UserDatabase.h"
#include "tests/core_data/CoreDataEnv.h"

namespace {

class DebtRecordsTest : public coretest::CoreDataEnv {
protected:
    // Debt 1 has had the letter of action 1000 in January; debt 2 the same letter, and the default
    // template -3.
    void SetUp() override {
        CoreDataEnv::SetUp();
        Sql("INSERT INTO Contacts (ContactID, FirstName) VALUES (1, 'Ann');"
            "INSERT INTO Debts (ID, ContactID, DebtAmount) VALUES (1, 1, 10), (2, 1, 20);"
            "INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES "
            "(1, 1000, '2004-01-05'), (2, 1000, '2004-01-05'), (2, -3, '2004-02-01')");
    }

    static QStringList Sent() {
        return Rows("SELECT DebtID || '|' || TemplateID || '|' || [Date] FROM SentWhat ORDER BY DebtID, "
                    "TemplateID");
    }
};

// Recording a letter again moves its one row to today; a new pair gets a row; no other row changes.
TEST_F(DebtRecordsTest, RecordingALetterKeepsOneRowPerDebtAndTemplateDatedToday) {
    struct Case {
        int debt, templateID;
        QStringList sent;
    };
    const Case cases[] = {
        {1, 1000, {"1|1000|2004-06-14", "2|-3|2004-02-01", "2|1000|2004-01-05"}},
        {1, 1001, {"1|1000|2004-06-14", "1|1001|2004-06-14", "2|-3|2004-02-01", "2|1000|2004-01-05"}},
        {2, -3, {"1|1000|2004-06-14", "1|1001|2004-06-14", "2|-3|2004-06-14", "2|1000|2004-01-05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 / %2").arg(c.debt).arg(c.templateID).toStdString());
        core::RecordLetterSent(*core::UserDb(), c.debt, c.templateID);
        EXPECT_EQ(Sent(), c.sent);
    }
}

} // namespace
