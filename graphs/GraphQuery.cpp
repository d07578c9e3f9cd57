/*
 * Builds variants of the graphs' SQL statements by searching and replacing text, without parsing
 * them. ReadQueryFile decodes a definition file and joins its lines into one statement; the
 * graphquery functions take a statement and exchange query names, add a filter or cut the
 * grouping. The exchanges all go through ReplaceAll, so they depend on exact spelling and case.
 * AppendHaving goes by the query names it finds, so exchanging names before or after it gives
 * different results.
 */
#include "graphs/GraphQuery.h"
#include "platform/runtime/Error.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cassert>

namespace {

// cp1252 of the bytes 0x80 to 0x9F; the undefined ones keep their Latin-1 code.
constexpr char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeText(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error too. A lone byte 0xE9 before
    // a plain letter is invalid UTF-8, so such a text takes the cp1252 path below and the byte
    // becomes U+00E9.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x80 && byte < 0xA0 ? QChar(cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace

namespace Solvanto_Source {

QString ReadQueryFile(const QString& Path, bool DefaultGroup) {
    QFile file(Path);
    // A folder counts as missing as well.
    if (!QFileInfo(Path).isFile())
        platform::Raise(platform::err::FileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        platform::Raise(platform::err::PathFileAccess);
    // CR LF stands first in the pattern so that it counts as one break, not two with an empty line
    // between.
    const QStringList lines =
        decodeText(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    file.close();
    QString statement;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A text ending in a line break has no last line after it.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        // The lines "SELECT a" and "FROM b;" give " SELECT a FROM b;", with a leading blank. A
        // blank after the ";" would keep the reading going.
        statement += QLatin1Char(' ') + lines[i];
        if (statement.endsWith(QLatin1Char(';')))
            break;
    }
    if (DefaultGroup) {
        statement = graphquery::ReplaceAll(statement, QStringLiteral("qGraphDebtsPerGroupAuto"),
                                           QStringLiteral("qGraphDebtsPerDefaultGroupAuto"));
        statement = graphquery::ReplaceAll(statement, QStringLiteral("qPaidGraphDebtsPerGroupAuto"),
                                           QStringLiteral("qPaidGraphDebtsPerDefaultGroupAuto"));
    }
    return statement;
}

} // namespace Solvanto_Source

namespace graphquery {

// The search restarts at the beginning after each replacement, so an empty `from`, or a `to`
// containing `from`, would never end. The assert checks this only in builds that keep asserts.
QString ReplaceAll(QString text, const QString& from, const QString& to) {
    assert(!from.isEmpty() && !to.contains(from));
    for (qsizetype at = text.indexOf(from); at >= 0; at = text.indexOf(from))
        text.replace(at, from.size(), to);
    return text;
}

// The following character keeps "qDebtsPaidPerGroupAuto" from matching inside
// "qDebtsPaidPerGroupAutoID", which would also make ReplaceAll loop. Pairs run in order, each on
// the result of the one before.
QString ExchangeNames(QString statement, const NamePairs& pairs) {
    for (const auto& [name, replacement] : pairs)
        for (const QString& after : {QStringLiteral("."), QStringLiteral(" ")})
            statement = ReplaceAll(statement, name + after, replacement + after);
    return statement;
}

const NamePairs& OwnTemplates() {
    static const NamePairs pairs{{"qDebtsTrueAuto", "qDebtsPerGroupAutoID"},
                                 {"qDebtsPaidTrueAuto", "qDebtsPaidPerGroupAutoID"},
                                 {"qDebtsPaidPerGroupAuto", "qDebtsPaidPerGroupAutoID"}};
    return pairs;
}

const NamePairs& TimeView() {
    static const NamePairs pairs{{"qDebtsTrueAuto", "qDebtsPerDefaultGroupAuto"},
                                 {"qDebtsPaidTrueAuto", "qDebtsPaidPerDefaultGroupAuto"},
                                 {"qDebtsPerGroupAutoID", "qDebtsPerDefaultGroupAutoID"},
                                 {"qDebtsPaidPerGroupAutoID", "qDebtsPaidPerDefaultGroupAutoID"}};
    return pairs;
}

const NamePairs& NoIdentifiers() {
    static const NamePairs pairs{{"qDebtsTrueAuto", "qDebtsPerGroupAuto"},
                                 {"qDebtsPaidPerGroupAuto", "qDebtsPaidPerDefaultGroupAuto"}};
    return pairs;
}

QString AppendHaving(const QString& statement) {
    QString source = QStringLiteral("qDebtsPaidTrueAuto");
    if (statement.contains(QStringLiteral("qDebtsPerDefaultGroupAuto")))
        source = QStringLiteral("qDebtsPerDefaultGroupAuto");
    else if (statement.contains(QStringLiteral("qDebtsTrueAuto")))
        source = QStringLiteral("qDebtsTrueAuto");
    // The last character goes unseen, so the statement has to end in ";" with nothing after it. An
    // empty one is left uncut, as chopped() must not take more than there is.
    return statement.chopped(statement.isEmpty() ? 0 : 1) + QStringLiteral(" HAVING (((") + source +
           QStringLiteral(".Identifier)=:Identifiers));");
}

// "SELECT g, Avg(x) FROM q GROUP BY g;" becomes "SELECT Avg(x) FROM q;": the grouping column
// before "Avg" and the blank before "GROUP BY" both go.
void CombinedAverage(QString& statement) {
    statement = QStringLiteral("SELECT ") + statement.mid(std::max<qsizetype>(statement.indexOf("Avg"), 0));
    const qsizetype group = statement.indexOf(QStringLiteral("GROUP BY"));
    if (group < 1)
        platform::Raise(platform::err::InvalidProcedureCall);
    statement = statement.left(group - 1) + QLatin1Char(';');
}

QString RestrictedTemplateQuery(QString sql) {
    for (const QString& name : {QStringLiteral("qDebtsTrueAuto"), QStringLiteral("qDebtsPaidTrueAuto")}) {
        // The "2" comes before the following character, so a name already exchanged no longer
        // matches and a second call changes nothing.
        const QString restricted = name + QLatin1Char('2');
        sql = ReplaceAll(sql, name + '.', restricted + '.');
        sql = ReplaceAll(sql, name + ' ', restricted + ' ');
        sql = ReplaceAll(sql, name + QStringLiteral("\r\n"), restricted + QStringLiteral(" \n"));
    }
    return sql;
}

} // namespace graphquery
