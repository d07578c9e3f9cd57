// The import window's source: the file dialog, binding the file (or the release table) to the data
// control, the table picker of database files and workbooks, and the list of source columns.
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "import/ImportSource.h"
#include "import/frmImport.h"
#include "platform/odbc/DsnHelper.h"
#include "platform/sources/Sources.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <QFileInfo>

using platform::Step;
using platform::TrySilently;
namespace err = platform::err;

namespace {

// The source kinds of the file filter, in the filter's order.
struct FilterKind {
    const char* word;
    const char* pattern;
};
const FilterKind FilterKinds[] = {{"Text", "*.txt;*.csv"}, {"Access", "*.mdb"}, {"dBASE", "*.dbf"},
                                  {"Excel", "*.xls"},      {"FoxPro", "*.dbf"}, {"Lotus", "*.wk*"},
                                  {"Paradox", "*.db"}};

constexpr int SelectFileFlags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly; // 4100

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

void frmImport::TemplateFile() {
    Data1.SetDatabaseName(core::AppPath);
    Data1.SetRecordSource(QStringLiteral("Template#Dat"));
    Data1.SetConnect(QStringLiteral("Text;"));
    Data1.Refresh();
}

// Binds, and when no reader serves the source's kind, makes an ODBC data source for it and tries once
// more; a binding that keeps failing is reported once.
void frmImport::bindTemplate() {
    ui::DoEvents();
    try {
        TemplateFile();
    } catch (const platform::Error& e) {
        if (e.number != err::NoInstallableIsam) {
            msg::ReportError(e);
            return;
        }
        const QString connect = Data1.Connect();
        bool made = false;
        Step([&] {
            made = odbc::TheDsnHelper().CreateDataSource(connect, FindOdbcDriver(), connect, QString(),
                                                         QString(), QString(), WINDOWS::GetSystemDir(), true,
                                                         QString());
        });
        if (!made) {
            msg::ShowMessage(QStringLiteral("Failed to Create DSN!"), ui::vbOKOnly, QString());
            msg::ReportError(e);
            return;
        }
        Step([this] { TemplateFile(); });
    }
}

QString frmImport::GetFilterEntry(const QString& typeWord, const QString& pattern) {
    QStringList names;
    if (DataSourceNames())
        names = DataSourceNames()();
    else {
        names = sources::BuiltInDataSources();
        QStringList odbcNames;
        odbc::TheDsnHelper().ListDataSources(odbcNames);
        names += odbcNames;
    }
    for (const QString& name : names)
        if (name.contains(typeWord, Qt::CaseSensitive))
            return typeWord + QStringLiteral(" Files|") + pattern + QLatin1Char('|');
    return QString();
}

QString frmImport::FindOdbcDriver() {
    QStringList drivers;
    odbc::TheDsnHelper().ListDrivers(drivers);
    const QString type = GetConnectType().toUpper();
    QString found;
    for (const QString& driver : drivers)
        if (driver.toUpper().contains(type))
            found = driver;
    return found;
}

QString frmImport::GetConnectType() {
    QString connect = Data1.Connect();
    if (connect.endsWith(QLatin1Char(';')))
        connect.chop(1);
    return connect;
}

// The file dialog: the file to bind is the chosen one, or after a Cancel the source bound before.
frmImport::SourceChoice frmImport::chooseFile() {
    ui::CommonDialog& dialog = Solvanto_Source::FrameFileDialog();
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("Select Import File");
    QString filter;
    for (const FilterKind& k : FilterKinds)
        filter += GetFilterEntry(QString::fromLatin1(k.word), QString::fromLatin1(k.pattern));
    if (!filter.isEmpty())
        filter += QStringLiteral("All Files|*.*");
    dialog.Filter = filter;
    dialog.InitDir = dialog.FileName.isEmpty() ? core::AppPath : FolderOf(dialog.FileName);
    dialog.Flags = SelectFileFlags;
    try {
        dialog.ShowOpen();
        return SourceChoice::NewFile;
    } catch (const platform::Error& e) {
        if (e.number != err::DialogCancelled) {
            msg::ReportError(e);
            return SourceChoice::Nothing;
        }
    }
    // Cancelled: the window closes unless the source it had can be bound again.
    if (SourceFile().isEmpty() || SourceFile() != dialog.FileName) {
        Unload();
        return SourceChoice::Nothing;
    }
    return SourceChoice::SameFile;
}

void frmImport::cmdStart_Click() {
    const ui::ListItem* selected = lstMatch.SelectedItem();
    const int row = selected ? selected->Index() : 0;
    bindTemplate();
    const SourceChoice choice = chooseFile();
    if (choice == SourceChoice::Nothing)
        return;
    UseNewFile(Solvanto_Source::FrameFileDialog().FileName);
    lstMatch.SetEnabled(true);
    cboView.SetEnabled(true);
    cmdStart.SetCaption(QStringLiteral("C&hange File"));
    // Binding the source again empties the column list and its choice and enables Start, and only the
    // matched rows are shown again: after a Cancel the window goes back to the row the user was on, as a
    // click on it does, which shows its column and sample again and sets Start by the matches.
    if (choice == SourceChoice::SameFile && row > 0)
        clickRow(lstMatch.ListItems()(row));
    ThreeD::DefaultPointer();
}

QString frmImport::bindConnect() {
    const ui::CommonDialog& dialog = Solvanto_Source::FrameFileDialog();
    return Solvanto_Source::GetConnectFromFilter(dialog.Filter, int16_t(dialog.FilterIndex));
}

void frmImport::UseNewFile(const QString& TheFile) {
    ThreeD::BusyPointer();
    Frame2.SetTag(TheFile);
    // A name that is no plain file is refused by its whole name before the table picker or a reader
    // looks at what it stands for; nothing is bound then.
    const bool plainFile = Step([&] { sources::CheckChosenFile(TheFile); });
    const QString upper = TheFile.toUpper();
    Step([&] {
        if (!plainFile) {
            Data1.SetRecordSource(QString());
        } else if (upper.endsWith(QLatin1String("MDB")) || upper.endsWith(QLatin1String("XLS"))) {
            Data1.SetDatabaseName(TheFile);
            Data1.SetRecordSource(SelectSourceTable(TheFile));
        } else {
            Data1.SetDatabaseName(FolderOf(TheFile) + QLatin1Char('/'));
            Data1.SetRecordSource(sources::TableNameOfFile(TheFile));
        }
    });
    Step([&] { Solvanto_Source::FrameFileDialog().InitDir = FolderOf(TheFile); });
    Step([&] { Data1.SetConnect(bindConnect()); });
    EnableControls(plainFile);
    try {
        Data1.Refresh();
    } catch (const platform::Error& e) {
        msg::ReportError(e);
        if (e.number == err::NotExpectedFormat)
            EnableControls(false);
    }
    Step([this] {
        cboView.Clear();
        FillSourceFields();
    });
    replayMatchedRows();
    ThreeD::DefaultPointer();
}

// Each matched row takes the source column at its index in the new list, and its sample anew.
void frmImport::replayMatchedRows() {
    for (int i = 1; i <= lstMatch.ListItems().Count(); ++i) {
        ui::ListItem& row = lstMatch.ListItems()(i);
        if (!row.Icon().IsEmpty())
            clickRow(row);
    }
}

void frmImport::clickRow(ui::ListItem& row) {
    Step([&] {
        lstMatch.SetSelectedItem(&row);
        lstMatch_ItemClick(&row);
    });
}

QString frmImport::SelectSourceTable(const QString& path) {
    QString table;
    Step([&] { table = Solvanto_Source::PickSourceTable(path, *this); });
    return table;
}

void frmImport::FillSourceFields() {
    const sources::Recordset* rs = Data1.Recordset();
    if (!rs)
        return;
    cboView.Clear();
    for (const sources::FieldDef& f : rs->Fields()) {
        cboView.AddItem(f.name);
        cboView.SetItemData(cboView.NewIndex(), f.position);
    }
    cboView.AddItem(QStringLiteral("{Not Imported}"), 0);
    cboView.SetItemData(0, -1);
}
