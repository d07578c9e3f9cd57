#pragma once
// The legacy import and export wizards over a small book: Ann Lee of Acme with two debts (INV-1 with a
// letter sent, INV-2), Bob Brown of Zeta Ltd without debts. The frame is loaded (its progress bar is
// the wizards'), its start skipped.
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "import/frmMultiClients.h"
#include "legacy_import_export/frmExport.h"
#include "legacy_import_export/frmImportOld.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "tests/sources/Wk1Writer.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include <QFile>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

class LegacyTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        Book();
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle);
    }

    void Book() const {
        Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES "
            "(1, 'Ann', 'Lee', 'Acme'), (2, 'Bob', 'Brown', 'Zeta Ltd')");
        Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
            "VALUES "
            "(10, 1, 100, 40, 60, '2004-05-01', 'INV-1'), (11, 1, 50, 0, 50, '2004-06-10', 'INV-2')");
        Sql("INSERT INTO SentWhat (DebtID, TemplateID, [Date]) VALUES (10, 1000, '2004-06-01')");
    }

    // The book as it was at the start, for the next case of a table.
    void ResetBook() const {
        for (const char* table : {"Debts", "Contacts", "SentWhat", "sqlite_sequence"})
            Sql(QStringLiteral("DELETE FROM ") + table);
        Book();
    }

    void TearDown() override {
        script.verify();
        ui::DestroyAllForms();
        TestEnv::TearDown();
    }

    void Sql(const QString& sql) const { testsupport::Sql(sql); }

    QStringList Rows(const QString& sql) const { return testsupport::Rows(sql); }

    QString write(const QString& name, const QByteArray& bytes) const {
        const QString path = scratch(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // A Lotus worksheet of two columns, Company and Amount, and one row.
    static void Wk1(const QString& path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(sourcestest::Wk1Writer()
                    .label(0, 0, "Company")
                    .label(0, 1, "Amount")
                    .label(1, 0, "Acme")
                    .integer(1, 1, 12)
                    .finish());
    }

    static QByteArray read(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Presses a button as the user can: only when it is enabled.
    static void press(ui::CommandButton& button) {
        ASSERT_TRUE(button.Enabled()) << button.Caption().toStdString();
        button.Press();
    }

    static QStringList Entries(const ui::ListBox& list) {
        QStringList out;
        for (int i = 0; i < list.ListCount(); ++i)
            out << list.List(i);
        return out;
    }
    static QStringList Entries(const ui::ComboBox& list) {
        QStringList out;
        for (int i = 0; i < list.ListCount(); ++i)
            out << list.List(i);
        return out;
    }

    // Opens the import wizard on `file` (chosen under the filter entry) and goes on to the grid page.
    // `pick` answers the table picker of an Access database or a workbook.
    frmImportOld& OpenSource(const QString& file, bool clients = false, int filterEntry = 1,
                             const QString& pick = QString()) {
        frmImportOld& w = ui::Get<frmImportOld>();
        if (clients)
            w.Option1.SetValue(true);
        script.expectOpenFile(file, filterEntry);
        if (!pick.isEmpty())
            script.expectModal("frmMultiClients", [pick](ui::Form& f) {
                auto& picker = static_cast<frmMultiClients&>(f);
                picker.List1.SetListIndex(Entries(picker.List1).indexOf(pick));
                picker.Command1.Press();
            });
        press(w.cmdNext0);
        return w;
    }

    // On the destination page: gives each selected field the named destination.
    static void Match(frmImportOld& w, const std::vector<std::pair<QString, QString>>& pairs) {
        for (const auto& [source, destination] : pairs) {
            const int entry = Entries(w.lstSelected).indexOf(source);
            ASSERT_GE(entry, 0) << source.toStdString();
            w.lstSelected.SetListIndex(entry);
            const int field = Entries(w.cboDBField).indexOf(destination);
            ASSERT_GE(field, 0) << destination.toStdString();
            w.cboDBField.SetListIndex(field);
        }
    }

    // From the grid page through the source fields and destinations to the options page.
    void ToOptions(frmImportOld& w, const std::vector<std::pair<QString, QString>>& pairs) {
        press(w.cmdNext0); // source fields
        press(w.cmdNext0); // destinations
        Match(w, pairs);
        press(w.cmdNext0); // checks, then options
        ASSERT_EQ(w.WizardStep, 6);
    }

    testsupport::DialogScript script;
};
