/*
 * Gives the tests of the Graphs window one small book in the user database and the helpers to
 * drive the window and read its chart. SetUp writes the book for each test, which may add to it
 * with Sql or WriteDefinition, then fetches the window, picks an entry with Choose and compares
 * labels and cells. The debts list repeats the unpaid rows of the book so that tests can work out
 * totals of their own. TearDown has the script check that the dialogs it expected have come.
 */
#pragma once
// The Graphs window over a small book. Today is 14 June 2004. Clients: Ann and Dee with identifier A
// (which has an action of its own), Bob with B (served by the general actions), Cy without one. Age
// bands as shipped (0 - 29 ... 120+); actions "First Letter" 0-30 and "Second Letter" 31+ (general),
// "A Letter" 0+ for "A".
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "graphs/frmGraphs.h"
#include "platform/db/Db.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include <QFile>
#include <functional>

class GraphsTest : public testsupport::TestEnv {
protected:
    // age is the number of days from DebtDate to 14 June 2004, and an empty identifier stands for
    // the NULL of Cy.
    struct Debt {
        QString identifier;
        int age;
        double amount;
    };
    // The unpaid debts the book holds; one more debt of Cy's is paid.
    const std::vector<Debt> debts{{"A", 10, 100}, {"A", 45, 40}, {"A", 130, 7}, {"B", 5, 20},
                                  {"B", 70, 30},  {"", 15, 5.5}, {"", 200, 50}};

    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        Sql("INSERT INTO Contacts (ContactID, FirstName, CompanyName, Identifier) VALUES (1, 'Ann', 'Acme', "
            "'A'), "
            "(2, 'Bob', 'Zeta', 'B'), (3, 'Cy', 'Omni', NULL), (4, 'Dee', 'Dyn', 'A')");
        // The dates must keep matching the ages in debts: 2004-04-30 is 45 days before 14 June and
        // 2003-11-27 is 200. The last row, paid in full, is left out of debts.
        Sql("INSERT INTO Debts (ContactID, DebtAmount, PaidAmount, [Amount Due], Paid, DebtDate) VALUES "
            "(1, 100, 0, 100, 0, '2004-06-04'), (1, 40, 0, 40, 0, '2004-04-30'), (4, 7, 0, 7, 0, "
            "'2004-02-05'), "
            "(2, 20, 0, 20, 0, '2004-06-09'), (2, 30, 0, 30, 0, '2004-04-05'), (3, 5.5, 0, 5.5, 0, "
            "'2004-05-30'), "
            "(3, 50, 0, 50, 0, '2003-11-27'), (3, 9, 9, 0, 1, '2004-05-25')");
        // An empty text and a NULL both make a general action, and a listed identifier is stored
        // inside double quotes. Tests ask for the keys 1000 and 1002, so they have to stay.
        Sql("INSERT INTO Templates (ID, TemplateName, DayRangeFrom, DayRangeTo, Identifiers) VALUES "
            "(1000, 'First Letter', 0, 30, ''), (1001, 'Second Letter', 31, 99999999, NULL), "
            "(1002, 'A Letter', 0, 99999999, '\"A\"')");
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle); // the start has run
    }

    void TearDown() override {
        script.verify();
        ui::DestroyAllForms();
        TestEnv::TearDown();
    }

    void Sql(const QString& sql) const { testsupport::Sql(sql); }

    // Reads the stored text over a connection of its own, so it shows what was written to the
    // database rather than what the window holds.
    QString QueryText(const QString& name) const {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        const QString sql = database->QueryDefs(name)->SQL();
        database->Close();
        return sql;
    }

    bool QueryExists(const QString& name) const {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        const bool exists = database->QueryDefNames().contains(name);
        database->Close();
        return exists;
    }

    QString GraphsFolder() const { return appPath() + "Graphs/"; }

    void WriteDefinition(const QString& name, const QByteArray& text) const {
        QFile file(GraphsFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The entry must match exactly. When there is none, the failure is recorded but the test goes
    // on with the earlier choice still set.
    static void Choose(frmGraphs& w, const QString& entry) {
        for (int i = 0; i < w.cboIdentifiers.ListCount(); ++i)
            if (w.cboIdentifiers.List(i) == entry) {
                w.cboIdentifiers.SetListIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }

    static QStringList Entries(const ui::ListBox& list) {
        QStringList out;
        for (int i = 0; i < list.ListCount(); ++i)
            out << list.List(i);
        return out;
    }

    static QStringList Tabs(frmGraphs& w) {
        QStringList out;
        for (int i = 1; i <= w.tbsOptions.Tabs().Count(); ++i)
            out << w.tbsOptions.Tabs()(i).Caption();
        return out;
    }

    static QStringList RowLabels(const chart::ChartModel& chart) {
        QStringList out;
        for (int r = 1; r <= chart.RowCount(); ++r)
            out << chart.rowLabel(r);
        return out;
    }

    static QStringList ColumnLabels(const chart::ChartModel& chart) {
        QStringList out;
        for (int c = 1; c <= chart.ColumnCount(); ++c)
            out << chart.columnLabel(c);
        return out;
    }

    testsupport::DialogScript script;
};
