/*
 * Reads and changes single values in INI files while leaving the other lines byte for byte as they
 * were. Both directions load the whole file as raw lines and let Find locate the key and the end
 * of its section. A read then decodes the part after "=", and a write replaces or inserts one line
 * and saves the whole list again. Nothing is cached, so each call sees the file as it is on disk.
 */
#include "xamdb/Profile.h"
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace xamdb {

namespace {

// The lines of the file, each with its line break, so that a write gives back every other byte.
QList<QByteArray> ReadLines(const QString& file) {
    QFile f(file);
    QList<QByteArray> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const QByteArray all = f.readAll();
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        // A last line without a break is kept without one: "a=1\r\nb" gives "a=1\r\n" and "b".
        end = end < 0 ? all.size() : end + 1;
        lines << all.mid(start, end - start);
        start = end;
    }
    return lines;
}

QByteArray Body(const QByteArray& line) {
    QByteArray body = line;
    while (body.endsWith('\n') || body.endsWith('\r'))
        body.chop(1);
    return body;
}

// The section a "[name]" line opens.
std::optional<QString> SectionOf(const QByteArray& line) {
    // Blanks around the brackets and text after the first "]" are ignored, so " [Main] x" opens
    // Main.
    const QByteArray body = Body(line).trimmed();
    if (!body.startsWith('[') || !body.contains(']'))
        return std::nullopt;
    return QString::fromUtf8(body.mid(1, body.indexOf(']') - 1)).trimmed();
}

// The key of a "key=value" line.
std::optional<QString> KeyOf(const QByteArray& line) {
    const QByteArray body = Body(line);
    // The first "=" divides the line, so "a=b=c" has the key a and the value "b=c".
    const qsizetype eq = body.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return QString::fromUtf8(body.left(eq)).trimmed();
}

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where the key's line is, and where the section's last line is (-1 when the section is missing).
struct Place {
    qsizetype keyLine = -1;
    qsizetype sectionEnd = -1;
};

// The first matching key wins. A section that occurs twice is searched in both places, and
// sectionEnd then lies in the later one.
Place Find(const QList<QByteArray>& lines, const QString& section, const QString& key) {
    Place place;
    bool inside = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionOf(lines[i])) {
            inside = Same(*name, section);
            if (inside)
                place.sectionEnd = i;
            continue;
        }
        if (!inside)
            continue;
        // Blank lines do not move the end, so a new key goes before the gap that precedes the next
        // section: with "[A]", "x=1", "", "[B]" the end of A is 1 and the entry is inserted at 2.
        if (!Body(lines[i]).trimmed().isEmpty())
            place.sectionEnd = i;
        const auto name = KeyOf(lines[i]);
        if (name && Same(*name, key) && place.keyLine < 0)
            place.keyLine = i;
    }
    return place;
}

// One CRLF anywhere makes added lines use CRLF; an empty or new file gets "\n".
QByteArray LineBreak(const QList<QByteArray>& lines) {
    for (const QByteArray& line : lines)
        if (line.endsWith("\r\n"))
            return "\r\n";
    return "\n";
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& file,
                                int capacity) {
    const QList<QByteArray> lines = ReadLines(file);
    const Place place = Find(lines, section, key);
    if (place.keyLine < 0)
        return {};
    const QByteArray body = Body(lines[place.keyLine]);
    const QString value = QString::fromUtf8(body.mid(body.indexOf('=') + 1)).trimmed();
    // One place is kept for the terminator, so a capacity of 40 returns at most 39 characters.
    // Zero or less gives "".
    return value.left(std::max(0, capacity - 1));
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file) {
    QList<QByteArray> lines = ReadLines(file);
    const QByteArray eol = LineBreak(lines);
    const Place place = Find(lines, section, key);
    if (place.keyLine >= 0) {
        const QByteArray& old = lines[place.keyLine];
        const QByteArray body = Body(old);
        // Everything up to the first "=" and the old line break stay: "Name = old\r\n" with the
        // value "new" becomes "Name =new\r\n".
        lines[place.keyLine] = body.left(body.indexOf('=') + 1) + value.toUtf8() + old.mid(body.size());
    } else {
        // Without this break the new entry would be joined to the last line.
        if (!lines.isEmpty() && !lines.last().endsWith('\n'))
            lines.last() += eol;
        const QByteArray entry = key.toUtf8() + '=' + value.toUtf8() + eol;
        if (place.sectionEnd >= 0)
            lines.insert(place.sectionEnd + 1, entry);
        else
            lines << '[' + section.toUtf8() + ']' + eol << entry;
    }
    // QSaveFile collects the output in a temporary file and replaces the target only in commit,
    // which also reports earlier write errors, so a failed save leaves the old file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& line : lines)
        out.write(line);
    return out.commit();
}

QString WinIniPath() {
    const QByteArray named = qgetenv("SOLVANTO_WIN_INI");
    if (!named.isEmpty())
        return QFile::decodeName(named);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kavo/win.ini");
}

} // namespace xamdb
