#pragma once
// The import windows over a small book: Acme (ContactID 1) owes INV-1 (unpaid) and has paid INV-P,
// Zeta Ltd (2) owes INV-9. The frame is loaded but its start skipped; no question about sample data,
// and the engine's pauses left out. The program folder is the current folder, with the conversion
// library and the stand-ins of the accounting program and its exporter ready.
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "frame/MDI.h"
#include "import/ImportRun.h"
#include "import/frmImport.h"
#include "import/frmMultiClients.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "tests/support/DialogScript.h"
#include "tests/support/UserDb.h"
#include "tests/xamdb/XamdbFixture.h"
#include <QFile>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace importtest {

// The entries of the import window's file filter, as the built-in data sources give it.
enum Filter {
    TextFiles = 1,
    AccessFiles,
    DBaseFiles,
    ExcelFiles,
    FoxProFiles,
    LotusFiles,
    ParadoxFiles,
    AllFiles
};

class ImportTest : public xamdbtest::XamdbTest {
protected:
    void SetUp() override {
        XamdbTest::SetUp();
        testsupport::UseProgramFolder(appPath());
        Registry::SaveSetting("Sample", "False");
        frmImport::Pause() = [] {};
        frmImport::DataSourceNames() = nullptr;
        ui::Get<MDI>().SetTag(core::AppTitle); // the start has run
        Seed();
    }

    void Seed() const {
        Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES "
            "(1, 'Ann', 'Lee', 'Acme'), (2, 'Bob', 'Brown', 'Zeta Ltd')");
        Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum, "
            "Paid, "
            "DatePaid) VALUES (10, 1, 100, 0, 100, '2004-05-01', 'INV-1', 0, NULL), "
            "(11, 1, 40, 40, 0, '2004-01-01', 'INV-P', 1, '2004-02-01'), "
            "(20, 2, 70, 0, 70, '2004-05-20', 'INV-9', 0, NULL)");
    }
    // The book as a case of a table starts it: the seeded clients and debts alone.
    void SeedAfresh() const {
        Sql("DELETE FROM Debts");
        Sql("DELETE FROM Contacts");
        Seed();
    }

    void TearDown() override {
        script.verify();
        ui::DestroyAllForms();
        frmImport::Pause() = nullptr;
        XamdbTest::TearDown();
    }

    // A file in the scratch folder.
    QString Write(const QString& name, const QByteArray& content) const {
        const QString path = scratch(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    // File, Import, Custom Wizard; no backup; the file chosen with this filter entry.
    // `then` scripts what the binding asks after the file dialog.
    frmImport& Open(const QString& path, int filterIndex = TextFiles,
                    const std::function<void(testsupport::DialogScript&)>& then = nullptr) {
        Solvanto_Source::FrameFileDialog().FilterIndex = filterIndex;
        script.expectMessage("Backup Database?", ui::vbNo).expectOpenFile(path);
        if (then)
            then(script);
        ui::Get<MDI>().mnuFileImport[0].DoClick();
        EXPECT_TRUE(ui::IsLoaded<frmImport>());
        return ui::Get<frmImport>();
    }

    // As Open; from a database, the user picks its last table when the window offers them.
    frmImport& OpenLastTable(const QString& path, int filterIndex) {
        return Open(path, filterIndex, [filterIndex](testsupport::DialogScript& s) {
            if (filterIndex == AccessFiles)
                s.expectModal("frmMultiClients", [](ui::Form& f) {
                    auto& picker = static_cast<frmMultiClients&>(f);
                    picker.List1.SetListIndex(picker.List1.ListCount() - 1);
                    picker.Command1.Press();
                });
        });
    }

public:
    static ui::ListItem* Row(frmImport& w, const QString& field) {
        for (int i = 1; i <= w.lstMatch.ListItems().Count(); ++i)
            if (w.lstMatch.ListItems()(i).Text() == field)
                return &w.lstMatch.ListItems()(i);
        ADD_FAILURE() << "no row " << field.toStdString();
        return nullptr;
    }

    // Clicks the field's row and chooses the source column.
    static void Match(frmImport& w, const QString& field, const QString& column) {
        ui::ListItem* row = Row(w, field);
        ASSERT_NE(row, nullptr);
        w.lstMatch.SetSelectedItem(row);
        w.lstMatch_ItemClick(row);
        for (int i = 0; i < w.cboView.ListCount(); ++i)
            if (w.cboView.List(i) == column) {
                w.cboView.SetListIndex(i);
                return;
            }
        ADD_FAILURE() << "no column " << column.toStdString();
    }

protected:
    static QStringList Columns(frmImport& w) {
        QStringList out;
        for (int i = 0; i < w.cboView.ListCount(); ++i)
            out << w.cboView.List(i);
        return out;
    }

    void Sql(const QString& sql) const { testsupport::Sql(sql); }

    QStringList Rows(const QString& sql) const { return testsupport::Rows(sql); }

    // The whole book, to see that nothing changed.
    QStringList Book() const {
        return Rows("SELECT * FROM Contacts ORDER BY ContactID") + Rows("SELECT * FROM Debts ORDER BY ID") +
               Rows("SELECT name FROM sqlite_master WHERE name IN ('Temp', 'Temp2', 'TempCust')");
    }

    testsupport::DialogScript script;
};

// The ways the merge can go, chosen by what is matched besides the company, the invoice and the amount
// (columns Company, Invoice, Amount, Ref and Next): amounts as they come go in one pass; a date for a
// text field (Next for the description), which SQL converts, in two; a date among the client values
// (Next) takes it to SQL. WaysTaken tells which the run took.
struct Way {
    const char* label;
    bool twoPasses;
    bool inSql;
    importing::MergeWay taken; // the engine's name for it
};
inline constexpr Way Ways[] = {{"one pass", false, false, importing::MergeWay::OnePass},
                               {"two passes", true, false, importing::MergeWay::TwoPasses},
                               {"in SQL", false, true, importing::MergeWay::Sql}};

// The ways the last run's merge took, by their labels, in order: a way that gave up is followed by SQL.
inline QStringList WaysTaken() {
    QStringList labels;
    for (const importing::MergeWay taken : importing::MergeWaysTaken())
        for (const Way& way : Ways)
            if (way.taken == taken)
                labels << way.label;
    return labels;
}

inline void MatchFor(frmImport& w, const Way& way) {
    ImportTest::Match(w, "CompanyName", "Company");
    ImportTest::Match(w, "InvoiceNum", "Invoice");
    ImportTest::Match(w, "DebtAmount", "Amount");
    if (way.twoPasses)
        ImportTest::Match(w, "Description", "Next");
    if (way.inSql)
        ImportTest::Match(w, "NextDate", "Next");
}

} // namespace importtest
