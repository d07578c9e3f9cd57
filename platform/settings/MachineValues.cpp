/*
 * Scans the machine INI file line by line for one value and decodes what it finds.
 * ReadMachineValue normalises the key path, FindRawValue returns the raw text of the first match,
 * and Decode sorts that text into a kind. A file that cannot be opened, a missing section and a
 * missing value all end as Absent.
 */
#include "platform/settings/MachineValues.h"
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

namespace settings {
namespace {

// "HKEY_LOCAL_MACHINE\SOFTWARE\x\" and "hkey_local_machine/software/x" name the same key.
QString NormalKeyPath(const QString& path) {
    QStringList parts = QString(path).replace('/', '\\').split('\\', Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = p.trimmed();
    // Parts made only of blanks become empty after the trim, too late for SkipEmptyParts, so they
    // are dropped here.
    parts.removeAll(QString());
    return parts.join('\\');
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Finds the raw text after "=" of `valueName` in section `keyPath`; false when absent.
bool FindRawValue(const QString& file, const QString& keyPath, const QString& valueName, QString& raw) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    bool inKey = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // Only the section side is normalised here, so `keyPath` must arrive already
            // normalised. A section that appears twice is searched in both places.
            inKey = SameName(NormalKeyPath(line.mid(1, line.size() - 2)), keyPath);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (inKey && eq > 0 && SameName(line.left(eq).trimmed(), valueName)) {
            raw = line.mid(eq + 1).trimmed();
            return true;
        }
    }
    return false;
}

MachineValue Decode(const QString& raw) {
    // Quotes are tested first, so a quoted "dword:1" stays text. The size test keeps a lone quote
    // from serving as both ends.
    if (raw.size() >= 2 && raw.startsWith('"') && raw.endsWith('"'))
        return {MachineValueKind::Text, raw.mid(1, raw.size() - 2)};
    if (raw.startsWith("dword:", Qt::CaseInsensitive)) {
        bool ok = false;
        const uint32_t bits = raw.mid(6).trimmed().toUInt(&ok, 16);
        if (!ok)
            return {MachineValueKind::Other, QString()};
        // dword:ffffffff parses as 4294967295 and comes out as "-1"; digits beyond 32 bits fail
        // the parse above and give Other.
        return {MachineValueKind::Number, QString::number(static_cast<int32_t>(bits))};
    }
    static const QRegularExpression otherKind("^hex(\\([0-9a-f]+\\))?:",
                                              QRegularExpression::CaseInsensitiveOption);
    if (otherKind.match(raw).hasMatch())
        return {MachineValueKind::Other, QString()};
    return {MachineValueKind::Text, raw};
}

} // namespace

QString MachineIniPath() {
    const QString overridden = qEnvironmentVariable("SOLVANTO_MACHINE_INI");
    return overridden.isEmpty() ? QStringLiteral("/etc/xdg/Kavo/machine.ini") : overridden;
}

MachineValue ReadMachineValue(const QString& root, const QString& subKey, const QString& valueName) {
    const QString keyPath = NormalKeyPath(root + "\\" + subKey);
    const QString name = valueName.isEmpty() ? QStringLiteral("@") : valueName;
    QString raw;
    if (!FindRawValue(MachineIniPath(), keyPath, name, raw))
        return {};
    return Decode(raw);
}

} // namespace settings
