#pragma once
// The debt tracker in the whole program over a small book (today is 14/06/2004):
//   Ann Lee of Acme owes A-1 (44 days) and A-2 (13 days); Bob Brown of Zeta Ltd, identifier VIP, owes
//   B-1 (25 days); Cy Doe of Acme owes C-1 (165 days) and has paid C-2.
// Four actions: Reminder 0 - 30, Overdue 31 - 60 and Final 61+ for every client, VIP Note 0+ for VIP.
// Documents the program opens are recorded instead of started.
#include "platform/shell/Launch.h"
#include "platform/ui/Pointer.h"
#include "tests/frame/FrameFixture.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <QApplication>
#include <QTabBar>

class TrackerTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        shell::SetStarter([this](const QString&, const QStringList& args, const QString&) {
            started << args.join(' ');
            return true;
        });
        shell::SetOpenerLookup([](const QString&) { return QStringLiteral("/usr/bin/opener"); });
        Sql(UserDb(),
            "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName, WorkPhone, Identifier, "
            "Dear) VALUES (1, 'Ann', 'Lee', 'Acme', '555-1', NULL, 'Ann'), "
            "(2, 'Bob', 'Brown', 'Zeta Ltd', NULL, 'VIP', 'Bob'), (3, 'Cy', 'Doe', 'Acme', '555-3', "
            "NULL, 'Cy')");
        Sql(UserDb(),
            "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, "
            "InvoiceNum, Paid) VALUES (10, 1, 300, 0, 300, '2004-05-01', 'A-1', 0), "
            "(11, 1, 250, 0, 250, '2004-06-01', 'A-2', 0), (20, 2, 500, 0, 500, '2004-05-20', 'B-1', 0), "
            "(30, 3, 900, 0, 900, '2004-01-01', 'C-1', 0), (31, 3, 80, 80, 0, '2004-01-02', 'C-2', 1)");
        Sql(UserDb(), "INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo, "
                      "Identifiers) VALUES (1001, 'Reminder', 'Templates\\Reminder.rtf', 0, 30, NULL), "
                      "(1002, 'Overdue', 'Templates\\Overdue.rtf', 31, 60, ''), "
                      "(1003, 'Final', 'Templates\\FinalNotice.rtf', 61, 99999999, NULL), "
                      "(1004, 'VIP Note', 'Templates\\Reminder.rtf', 0, 99999999, '\"VIP\"')");
    }
    void TearDown() override {
        FrameTest::TearDown();
        shell::SetStarter(nullptr);
        shell::SetOpenerLookup(nullptr);
    }

    // Four more clients with one old debt each, so that the Final tab lists five debtors.
    void AddOldDebtors() {
        for (int i = 4; i <= 7; ++i) {
            Sql(UserDb(), QStringLiteral("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) "
                                         "VALUES (%1, 'P%1', 'Q%1', 'Co %1')")
                              .arg(i));
            Sql(UserDb(),
                QStringLiteral(
                    "INSERT INTO Debts (ID, ContactID, DebtAmount, [Amount Due], DebtDate, InvoiceNum, "
                    "Paid) VALUES (%1, %2, 10, 10, '2004-02-01', 'X-%2', 0)")
                    .arg(i * 10)
                    .arg(i));
        }
    }

    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        ui::DeleteUnloadedForms();
    }
    frmSelectTemplates& Picker() { return ui::Get<frmSelectTemplates>(); }
    frmDebtors& Debtors() { return ui::Get<frmDebtors>(); }

    // Opens the picker through the frame's command, as Ctrl+T does.
    frmSelectTemplates& OpenPicker() {
        StartWith();
        Frame().mnuWindowTracker.DoClick();
        Settle();
        return Picker();
    }
    // The debtor window over the actions of a group (0 General, 1 All, 2 VIP), with its first list.
    frmDebtors& OpenDebtors(int group = 0) {
        OpenPicker();
        Picker().cboIdentifiers.SetListIndex(group);
        Picker().cmdOK.Press();
        Settle();
        return Debtors();
    }
    // Picks a tab as the user does, so that the ticks of the tab left are stored first.
    void ClickTab(int index) {
        Debtors().TabStrip1.tabBar()->setCurrentIndex(index - 1);
        Settle();
    }

    QStringList Lines() {
        QStringList out;
        for (int i = 0; i < Debtors().lstDebtors.ListCount(); ++i)
            out << Debtors().lstDebtors.List(i);
        return out;
    }
    QList<bool> Ticks() {
        QList<bool> out;
        for (int i = 0; i < Debtors().lstDebtors.ListCount(); ++i)
            out << Debtors().lstDebtors.Selected(i);
        return out;
    }
    QStringList TabCaptions() {
        QStringList out;
        for (int i = 1; i <= Debtors().TabStrip1.Tabs().Count(); ++i)
            out << Debtors().TabStrip1.Tabs()(i).Caption();
        return out;
    }
    QString Panel(const char* key) { return Debtors().StatusBar1.Panels(key).Text(); }
    // Letters-sent rows as "debt:template@date".
    QStringList SentRows() {
        auto database = db::DBEngine::OpenDatabase(UserDb());
        auto rows = database->OpenRecordset("SELECT DebtID, TemplateID, strftime('%d/%m/%Y', Date) FROM "
                                            "SentWhat ORDER BY DebtID, TemplateID");
        QStringList out;
        for (; !rows->EOF_(); rows->MoveNext())
            out << QStringLiteral("%1:%2@%3")
                       .arg(rows->Field(0).toLong())
                       .arg(rows->Field(1).toLong())
                       .arg(rows->Field(2).toString());
        return out;
    }
    long SavedTicks(int templateID) {
        return Count(UserDb(),
                     QStringLiteral("SELECT count(*) FROM Selected WHERE TemplateID = %1").arg(templateID));
    }
    QString SentFolder() const { return appPath() + "Sent Templates/"; }

    QStringList started;
};
