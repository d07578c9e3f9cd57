#pragma once
// The client database over a small book: Ann Lee of Acme with two debts (one with a letter sent), Bob
// Brown of Zeta Ltd with none, two general letter templates. The frame is loaded but its start is
// skipped.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"

class ClientTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        Registry::SaveSetting("DebtText", "Invoice");
        Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName, Notes, NextDate) VALUES "
            "(1, 'Ann', 'Lee', 'Acme', 'pays late', '2004-07-01'), (2, 'Bob', 'Brown', 'Zeta Ltd', NULL, "
            "NULL)");
        Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
            "VALUES "
            "(10, 1, 100, 40, 60, '2004-05-01', 'INV-1'), (11, 1, 50, 0, 50, '2004-06-10', 'INV-2')");
        Sql("INSERT INTO Templates (ID, TemplateName, DayRangeFrom, DayRangeTo, Identifiers) VALUES "
            "(1000, 'First Letter', 0, 30, ''), (1001, 'Second Letter', 31, 99999999, '')");
        Sql("INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (10, 1000, '2004-06-01')");
    }

    void TearDown() override {
        script.verify();
        ui::DestroyAllForms();
        TestEnv::TearDown();
    }

    // Opens the window in the given focus (true: person names).
    frmClient& Open(bool personFocus = false) {
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle); // the start has run
        frame.mnuViewFocusStyle[0].SetChecked(!personFocus);
        frame.mnuViewFocusStyle[1].SetChecked(personFocus);
        frame.mnuViewDebtClients.SetChecked(false);
        return ui::Get<frmClient>();
    }

    // Chooses the client entry with this text on the page.
    static void Pick(frmClient& w, int page, const QString& text) {
        ui::ComboBox& combo = w.cboClient(page);
        for (int i = 0; i < combo.ListCount(); ++i)
            if (combo.List(i) == text) {
                combo.SetListIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }

    static QStringList Entries(const ui::ComboBox& combo) {
        QStringList out;
        for (int i = 0; i < combo.ListCount(); ++i)
            out << combo.List(i);
        return out;
    }
    static QStringList Entries(const ui::ListBox& list) {
        QStringList out;
        for (int i = 0; i < list.ListCount(); ++i)
            out << list.List(i);
        return out;
    }

    void Sql(const QString& sql) const { testsupport::Sql(sql); }
    // The first column of the first row, as text ("" for Null or no row).
    QString Scalar(const QString& sql) const {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto rows = database->OpenRecordset(sql);
        const QString text = rows->EOF_()              ? QString()
                             : rows->Field(0).isNull() ? QString()
                                                       : vb::CStr(rows->Field(0));
        rows.reset();
        database->Close();
        return text;
    }

    static QString Money(double amount) {
        return vb::Format(platform::Value(platform::Currency::fromDouble(amount)), "Currency");
    }

    testsupport::DialogScript script;
};
