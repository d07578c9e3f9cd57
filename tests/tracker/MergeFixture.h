/*
 * Wraps one call of Files_And_Stuff::MergeLetters so that a test can look at its result from
 * several sides. Tick puts rows into Selected, Merge hands them to the engine through the query
 * qSaveFields, and Letters turns the file named by output back into plain text. No debt is ticked
 * at the start, so a test that skips Tick merges nothing. Expected messages must be queued in
 * script, and list filled if it is used, before Merge is called.
 */
#pragma once
// The letter merge over a small book: five clients, one debt each, ticked for action 1 in table Selected.
// Each test ticks the debts it merges, runs the engine as the debtor window does and reads the result.
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/wp/Document.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include "tracker/MergeLetters.h"
#include <QFile>
#include <QWidget>

class MergeTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        output = scratch("Letters.rtf");
        // Contact 2 has no first name and an empty address, which brings the fallbacks of the
        // letter fields into play.
        Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, Dear, CompanyName, Address, City) VALUES "
            "(1, 'Ann', 'Lee', 'Ann', 'A Co', '1 Main St', 'Perth'), (2, NULL, 'Brown', 'Sir', 'B Co', '', "
            "''), "
            "(3, 'Cy', 'Doe', 'Cy', 'C Co', '', ''), (4, 'Di', 'Ray', 'Di', 'D Co', '', ''), "
            "(5, 'Ed', 'Fox', 'Ed', 'E Co', '', '')");
        // A debt's ID is ten times its contact's, so debt 20 is Brown's. The dates do not follow
        // the IDs: debt 10 is the newest and debt 30 the oldest.
        Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum, "
            "Paid) "
            "VALUES (10, 1, 300, 0, 300, '2004-05-01', 'A-1', 0), (20, 2, 1250.5, 0, 1250.5, '2004-04-02', "
            "'B-1', 0), "
            "(30, 3, 10, 0, 10, '2004-03-03', 'C-1', 0), (40, 4, 40, 0, 40, '2004-03-04', 'D-1', 0), "
            "(50, 5, 50, 0, 50, '2004-03-05', 'E-1', 0)");
    }

    void Sql(const QString& sql) const { testsupport::Sql(sql); }
    // Reads the first field of the first row over a connection of its own, so the query has to
    // return a row, as a count does.
    long Count(const QString& sql) {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        return database->OpenRecordset(sql)->Field(0).toLong();
    }
    // Adds rows and removes none: a second call extends the earlier choice, and a test that wants
    // a new one deletes from Selected first.
    void Tick(std::initializer_list<int> debts) {
        for (int debt : debts)
            Sql(QStringLiteral("INSERT INTO Selected (DebtID, Selected, TemplateID) VALUES (%1, 1, 1)")
                    .arg(debt));
    }
    // The debts whose saved tick for action 1 is set, in key order.
    QList<int> SavedTicks() {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto rows =
            database->OpenRecordset("SELECT DebtID FROM Selected WHERE TemplateID = 1 AND Selected <> 0 "
                                    "ORDER BY DebtID");
        QList<int> out;
        for (; !rows->EOF_(); rows->MoveNext())
            out << int(rows->Field(0).toLong());
        return out;
    }
    // A debtor list as the debtor window fills it: one ticked entry per debt, keyed by its ID.
    void FillList(const QList<std::pair<QString, int>>& entries) {
        // NewIndex is the position of the entry just added, so ID and tick land on the right entry
        // wherever the list placed it.
        for (const auto& [text, debt] : entries) {
            list.AddItem(text);
            list.SetItemData(list.NewIndex(), debt);
            list.SetSelected(list.NewIndex(), true);
        }
    }
    QList<bool> Ticks() const {
        QList<bool> out;
        for (int i = 0; i < list.ListCount(); ++i)
            out << list.Selected(i);
        return out;
    }

    // rowsAfter is the record count once the engine is done. It comes to the letters merged, not
    // the debts ticked: three ticked with two failed letters leave 1.
    struct Run {
        Files_And_Stuff::MergeOutcome outcome;
        long rowsAfter = 0;
    };
    // The list is optional. Without it the engine gets a null pointer, and the result shows only
    // in the file, the table and the record count.
    Run Merge(const QString& templatePath, bool withList = false) {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto query = database->QueryDefs("qSaveFields");
        query->SetParameter("Which", 1);
        auto records = query->OpenRecordset();
        Run run{Files_And_Stuff::MergeLetters(*database, *records, 1, bar, templatePath, output, cancel, true,
                                              withList ? &list : nullptr)};
        // Taken from the very recordset the engine worked on, not from a new query, so rows it
        // dropped are no longer counted.
        run.rowsAfter = records->RecordCount();
        return run;
    }
    QString Shipped(const QString& name) const { return appPath() + "Templates/" + name; }
    // The file is closed when f goes out of scope on return, so the content is complete by the
    // time the caller uses the path.
    QString Written(const QString& name, const QByteArray& content) const {
        QFile f(scratch(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // The merged document as its reader sees it.
    QString Letters() const {
        // A missing or unreadable file yields a marker text instead of a failure here, so it shows
        // up in the caller's own comparison.
        QFile f(output);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<no document>");
        const std::optional<wp::Document> d = wp::Document::FromRtf(f.readAll());
        return d ? d->PlainText() : QStringLiteral("<unreadable>");
    }

    testsupport::DialogScript script;
    QString output;
    // Declared before the controls that take its address. Members are destroyed in reverse order,
    // so the controls go while their host still exists.
    QWidget host;
    ui::ProgressBar bar{&host};
    ui::CommandButton cancel{&host, QStringLiteral("&Cancel")};
    ui::ListBox list{&host, ui::vbListBoxCheckbox};
};
