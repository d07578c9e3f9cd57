/*
 * Builds SQL text only; nothing is run here. The conversion helpers paste the expression they get
 * into the result as it stands, some of them several times, so it must already be valid SQL, with
 * names quoted by QuoteName.
 */
#include "legacy_import_export/LegacySql.h"

namespace legacy {

QString QuoteName(const QString& name) {
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    QString doubled = name;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString WorkColumn(int position) {
    return QStringLiteral("c") + QString::number(position);
}

QString Converted(db::FieldType type, const QString& x) {
    switch (type) {
    case db::FieldType::Currency:
    case db::FieldType::Double:
        return QStringLiteral("CCur(") + x + QStringLiteral(")");
    case db::FieldType::Counter:
    case db::FieldType::Long:
    case db::FieldType::Integer:
        // Rounding comes before the cast, which would cut the fraction off: 12.6 gives 13, not 12.
        return QStringLiteral("CAST(round(CCur(") + x + QStringLiteral(")) AS INTEGER)");
    case db::FieldType::DateTime:
        return QStringLiteral("CDate(") + x + QStringLiteral(")");
    case db::FieldType::YesNo:
        // Blanks and case are ignored, so " yes " gives 1. The CASE has no ELSE, which makes
        // unlisted text Null.
        return QStringLiteral("(CASE upper(trim(") + x +
               QStringLiteral(")) WHEN 'TRUE' THEN 1 WHEN 'YES' THEN 1 WHEN '-1' THEN 1 WHEN '1' THEN 1 "
                              "WHEN 'FALSE' THEN 0 WHEN 'NO' THEN 0 WHEN '0' THEN 0 END)");
    case db::FieldType::Text:
    case db::FieldType::Memo:
        break;
    }
    return x;
}

// "Mary Ann Lee" has its first blank at 5: this takes 4 characters, "Mary", and AfterFirstWord
// starts at 6, "Ann Lee".
QString FirstWord(const QString& x) {
    return QStringLiteral("(CASE WHEN instr(") + x + QStringLiteral(", ' ') > 0 THEN substr(") + x +
           QStringLiteral(", 1, instr(") + x + QStringLiteral(", ' ') - 1) ELSE '' END)");
}

QString AfterFirstWord(const QString& x) {
    return QStringLiteral("(CASE WHEN instr(") + x + QStringLiteral(", ' ') > 0 THEN substr(") + x +
           QStringLiteral(", instr(") + x + QStringLiteral(", ' ') + 1) ELSE ") + x + QStringLiteral(" END)");
}

} // namespace legacy
