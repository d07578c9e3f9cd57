// The rules of a debt that more than one window or engine keeps: its balance, the letters sent for it,
// and its removal with them.
#include "core/Debts.h"
#include "core/Removal.h"
#include "core/UserDatabase.h"
#include "tests/core_data/CoreDataEnv.h"

namespace {

class DebtRecordsTest : public coretest::CoreDataEnv {
protected:
    // Debt 1 has had the letter of action 1000 in January; debt 2 the same letter, and the default
    // template -3.
    void SetUp() override {
        CoreDataEnv::SetUp();
        Fill();
    }
    static void Fill() {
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

// The balance as the client window shows it and an import writes it, one debt at a time or as SQL
// over many: the same for every pair of amounts, each taken to whole ten-thousandths first.
TEST_F(DebtRecordsTest, AmountDueIsTheSameInCodeAndInSql) {
    using platform::Value;
    struct Case {
        Value amount, paid;
        double due;
    };
    const Case cases[] = {
        {Value(100.0), Value(40.0), 60},
        {Value(40), Value(100), -60},
        {Value(80.0), Value::null(), 80},
        {Value::null(), Value(5.0), -5},
        {Value::null(), Value::null(), 0},
        {Value(0.3), Value(0.1), 0.2},
        {Value(10.123456), Value(0.000049), 10.1235},
        {Value(platform::Currency::fromDouble(1234.56)), Value(0.01), 1234.55},
    };
    const auto sql = [](const Value& v) {
        return v.isNull() ? QString("NULL") : QString::number(v.toDouble(), 'g', 17);
    };
    const core::UserDb database;
    for (const Case& c : cases) {
        SCOPED_TRACE((sql(c.amount) + " - " + sql(c.paid)).toStdString());
        const platform::Currency due = platform::Currency::fromDouble(c.due);
        EXPECT_EQ(core::AmountDue(c.amount, c.paid), due);
        auto row = database->OpenRecordset("SELECT " + core::AmountDueExpression(sql(c.amount), sql(c.paid)));
        EXPECT_EQ(row->Field(0).toDouble(), due.toDouble());
    }
}

// Bo (client 2) owes debt 3, which has had a letter; debt 7 is gone but its letter is still recorded.
class RemovalTest : public DebtRecordsTest {
protected:
    static void Refill() {
        Sql("DELETE FROM SentWhat; DELETE FROM Debts; DELETE FROM Contacts");
        Fill();
        Sql("INSERT INTO Contacts (ContactID, FirstName) VALUES (2, 'Bo');"
            "INSERT INTO Debts (ID, ContactID, DebtAmount) VALUES (3, 2, 30);"
            "INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (3, 1000, '2004-01-05'), "
            "(7, 1000, '2004-01-05')");
    }
    static QString Left(const QString& select) { return Rows(select).join(' '); }
};

TEST_F(RemovalTest, ADebtOrAClientGoesWithItsLettersSent) {
    using core::Removal;
    struct Case {
        const char* what;
        std::function<Removal(db::Database&)> remove;
        Removal found;
        const char* contacts;
        const char* debts;
        const char* sent;
    };
    const Case cases[] = {
        {"a debt", [](db::Database& d) { return core::RemoveDebt(d, 1, 1); }, Removal::Done, "1 2", "2 3",
         "2|-3 2|1000 3|1000 7|1000"},
        // The letters of the debt go even when the client it is asked of does not owe it.
        {"another client's debt", [](db::Database& d) { return core::RemoveDebt(d, 2, 1); },
         Removal::NotFound, "1 2", "1 2 3", "2|-3 2|1000 3|1000 7|1000"},
        {"a client", [](db::Database& d) { return core::RemoveClient(d, 1); }, Removal::Done, "2", "3",
         "3|1000"},
        {"a client whose row has gone", [](db::Database& d) { return core::RemoveClient(d, 9); },
         Removal::NotFound, "1 2", "1 2 3", "1|1000 2|-3 2|1000 3|1000"},
        {"every debt",
         [](db::Database& d) {
             core::RemoveAllDebts(d);
             return Removal::Done;
         },
         Removal::Done, "1 2", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Refill();
        EXPECT_EQ(c.remove(*core::UserDb()), c.found);
        EXPECT_EQ(Left("SELECT ContactID FROM Contacts ORDER BY 1"), c.contacts);
        EXPECT_EQ(Left("SELECT ID FROM Debts ORDER BY 1"), c.debts);
        EXPECT_EQ(Left("SELECT DebtID || '|' || TemplateID FROM SentWhat ORDER BY DebtID, TemplateID"),
                  c.sent);
    }
}

} // namespace
