// The grid page: whether the source's first line names its columns, and renaming columns. The chosen
// file is only ever read; without a header row the wizard reads a copy with an empty first line.
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/ThreeD.h"
#include "legacy_import_export/frmImportOld.h"
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int StopStyle = 16;

// The source's lines after one empty line, every line ending with CR LF (a lone CR ends a line too).
QByteArray WithEmptyFirstLine(const QByteArray& source) {
    QByteArray copy("\r\n");
    copy.reserve(source.size() + 4);
    for (qsizetype i = 0; i < source.size(); ++i) {
        copy += source[i];
        if (source[i] == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n'))
            copy += '\n';
    }
    if (!source.isEmpty() && !copy.endsWith("\r\n"))
        copy += "\r\n";
    return copy;
}

// Writes the copy of `path` with an empty first line into a new temporary file; returns its path.
QString MakeHeaderCopy(const QString& path) {
    const QString temp = Files_And_Stuff::MakeTempFile();
    if (temp.isEmpty())
        throw platform::Error(platform::err::PathFileAccess, QStringLiteral("Path/File access error"));
    QFile::remove(temp);
    const QString copyPath = temp + QStringLiteral(".txt");
    QByteArray source;
    QFile in(path);
    const bool read = in.open(QIODevice::ReadOnly);
    if (read)
        source = in.readAll();
    QFile out(copyPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(WithEmptyFirstLine(source)) < 0 || !out.flush())
        throw platform::Error(platform::err::PathFileAccess,
                              QStringLiteral("Path/File access error: ") + copyPath);
    out.close();
    if (!read)
        msg::ReportError(
            platform::Error(platform::err::FileNotFound, QStringLiteral("File not found: ") + path));
    return copyPath;
}

QString TableOf(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot) + QLatin1Char('#') + fileName.mid(dot + 1);
}

} // namespace

void frmImportOld::Check1_Click() {
    // Only delimited text has a header row to choose.
    if (!sourceIsText_ || resettingHeader_)
        return;
    ThreeD::BusyPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Researching Data..."));
    platform::Step([this] { BindReleaseTable(); });
    const QFileInfo source(CommonDialog1.FileName);
    if (Check1.Value() == ui::vbUnchecked) {
        platform::Step([&] {
            const QFileInfo copy(MakeHeaderCopy(source.absoluteFilePath()));
            Data1.SetDatabaseName(copy.absolutePath() + QLatin1Char('/'));
            Data1.SetRecordSource(TableOf(copy.fileName()));
            Data1.SetConnect(QStringLiteral("Text;"));
        });
    } else {
        Data1.SetDatabaseName(source.absolutePath() + QLatin1Char('/'));
        Data1.SetRecordSource(TableOf(source.fileName()));
        Data1.SetConnect(QStringLiteral("Text;"));
    }
    platform::Step([this] { Data1.Refresh(); });
    sources::Recordset* rs = Data1.Recordset();
    UpDown1.SetMax(rs ? int(rs->RecordCount()) : 0);
    RefreshGrid();
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}

void frmImportOld::cmdRename_Click() {
    platform::Step([this] {
        const int column = DBGrid1.Col();
        const QString present = DBGrid1.ColumnCaption(column);
        for (;;) {
            const QString answer = ui::InputBox(QStringLiteral("Enter New Column Header Name"),
                                                QStringLiteral("New Column Header Name"), present);
            if (answer.isEmpty())
                return;
            bool taken = false;
            for (int i = 0; i < DBGrid1.ColumnCount(); ++i)
                taken = taken || DBGrid1.ColumnCaption(i) == answer;
            if (!taken) {
                DBGrid1.SetColumnCaption(column, answer);
                return;
            }
            msg::ShowMessage(QStringLiteral("Fields Cannot Have The Same Name"), StopStyle, core::AppTitle);
        }
    });
}
