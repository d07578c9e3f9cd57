/*
 * Writes a recordset as delimited text, turning field names and values into quoted strings,
 * joining them to lines and converting each line to Windows-1252 bytes. The lines go into a
 * QSaveFile, so the target changes only on commit, after the last record. The first error while
 * writing a record ends the export.
 */
#include "legacy_import_export/ExportToTextFile.h"
#include "core/Columns.h"
#include "core/Msg.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include <QFile>
#include <QSaveFile>
#include <array>

namespace Files_And_Stuff {

namespace {

// The characters of 0x80 to 0x9F in Windows-1252 (0 where the code page has none).
constexpr std::array<char16_t, 32> High1252{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF have the same code in both sets and pass unchanged. Others are looked up
// by position: the euro sign 0x20AC is at index 0 and gives 0x80, 0x2122 is at index 25 and gives
// 0x99.
char ansiByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (size_t i = 0; i < High1252.size(); ++i)
        if (High1252[i] == c && c != 0)
            return char(0x80 + i);
    return '?';
}

// For example, with a comma as delimiter, Smith stays bare, while a "b" becomes "a ""b""".
QString quoted(const QString& text, const QString& delimiter) {
    const bool needs = text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                       (!delimiter.isEmpty() && text.contains(delimiter));
    if (!needs)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// The Full Name value is written bare unless a reader would split it.
QString fullNameText(const QString& text, const QString& delimiter) {
    // Unlike in quoted(), a blank does not count here, since the joined name holds one by
    // construction. An empty delimiter would count as contained in every text; ExportToTextFile
    // turns it away beforehand.
    const bool splits = text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\r')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(delimiter);
    if (!splits)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Null and the empty text stay distinct in the file: Null gives a pair of quotes, an empty text
// gives nothing between the delimiters.
QString valueText(const platform::Value& v, const QString& delimiter) {
    if (v.isNull())
        return QStringLiteral("\"\"");
    return quoted(vb::CStr(v), delimiter);
}

// The delimiter follows each field, so "Full Name" needs none before it: fields A and B with a
// comma give A,B,Full Name.
QString headerLine(const db::Recordset& rs, const QString& delimiter) {
    QString line;
    for (int i = 0; i < rs.FieldCount(); ++i)
        line += quoted(rs.FieldName(i), delimiter) + delimiter;
    return line + QStringLiteral("Full Name\r\n");
}

// A Null name becomes empty text, so the other half of the full name is still written, along with
// the joining blank.
QString namePart(const db::Recordset& rs, const QString& field) {
    const platform::Value v = rs.Field(field);
    return v.isNull() ? QString() : vb::CStr(v);
}

QString recordLine(const db::Recordset& rs, const QString& delimiter, bool withName) {
    QString line;
    for (int i = 0; i < rs.FieldCount(); ++i)
        line += valueText(rs.Field(i), delimiter) + delimiter;
    if (withName)
        line += fullNameText(namePart(rs, core::col::FirstName) + QLatin1Char(' ') +
                                 namePart(rs, core::col::LastName),
                             delimiter);
    return line + QStringLiteral("\r\n");
}

void report(const platform::Error& e) {
    msg::ReportError(e);
}

} // namespace

QByteArray ToAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += ansiByte(c.unicode());
    return out;
}

bool ExportToTextFile(db::Recordset* Records, const QString& FilePath, ui::ProgressBar* Progress,
                      const QString& Delimiter) {
    if (!Records)
        return false;
    // BOF and EOF both holding means an empty set, which has no record to move to. Otherwise the
    // cursor ends on the first record, wherever the caller had left it.
    if (!Records->BOF() || !Records->EOF_()) {
        platform::Step([&] { Records->MoveLast(); });
        ui::DoEvents();
        platform::Step([&] { Records->MoveFirst(); });
    }
    if (Progress) {
        Progress->SetValue(0);
        Progress->SetVisible(true);
    }
    if (Delimiter.isEmpty())
        return false;
    // A file half written is never left in place of the old one: the lines go to a new file, which
    // replaces the old one only when every line was written.
    QSaveFile file(FilePath);
    if (!file.open(QIODevice::WriteOnly)) {
        report(platform::Error(platform::err::PathFileAccess,
                               QStringLiteral("Path/File access error: ") + file.errorString()));
        return false;
    }
    // Both name fields must be there; with only one of them, the lines are written without a full
    // name.
    const bool withName = Records->HasField(core::col::FirstName) && Records->HasField(core::col::LastName);
    if (!withName)
        report(platform::Error(platform::err::ItemNotFound,
                               QStringLiteral("Item not found in this collection. (FirstName, LastName)")));
    bool written = file.write(ToAnsi(headerLine(*Records, Delimiter))) >= 0;
    // MoveNext comes last in the step, so the cursor advances only after its record was written. A
    // step that fails makes `written` false and stops the loop instead of trying the same record
    // again.
    while (written && !Records->EOF_()) {
        written = platform::Step([&] {
            if (file.write(ToAnsi(recordLine(*Records, Delimiter, withName))) < 0)
                throw platform::Error(platform::err::PathFileAccess,
                                      QStringLiteral("Path/File access error: ") + file.errorString());
            if (Progress)
                Progress->SetValue(std::min(100.0, Records->PercentPosition()));
            Records->MoveNext();
        });
    }
    // commit() is reached only when `written` holds; it is the call that puts the new file in the
    // old one's place. Cancelling discards the new file and leaves the old one as it was.
    if (!written || !file.commit()) {
        if (written)
            report(platform::Error(platform::err::PathFileAccess,
                                   QStringLiteral("Path/File access error: ") + file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace Files_And_Stuff
