#include "core/Recalc.h"
#include "core/Columns.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace Solvanto_Source {

namespace {

constexpr const char* RoundingPass = "Update Paid Amounts";
constexpr const char* SecondBalancePass = "Update Paid Amounts 2";

// The upkeep action queries shipped in the user database, in the order they must run.
const QStringList UpkeepQueries = {
    QStringLiteral("Update Amounts"),        QStringLiteral("Calculate Amounts"),
    QStringLiteral("Update Paid Amounts"),   QStringLiteral("Update Paid Amounts 2"),
    QStringLiteral("Update Identifiers"),    QStringLiteral("Update Paids"),
    QStringLiteral("Update Address Fields"), QStringLiteral("Delete Bad Invoices"),
};

// A piece of an action query's text: a word or a quoted name ([...], "..." or `...`), where it starts
// and how deep in parentheses it stands. String literals are no pieces.
struct Token {
    QString text;
    qsizetype at = 0;
    int depth = 0;
    bool quoted = false;
};

// The pieces of an action query's text; nothing when it holds more than one statement.
std::optional<std::vector<Token>> Tokens(const QString& sql) {
    std::vector<Token> tokens;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            if (c != QLatin1Char('\''))
                tokens.push_back({sql.mid(i + 1, (end < 0 ? sql.size() : end) - i - 1), i, depth, true});
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            depth += c == QLatin1Char('(') ? 1 : -1;
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
                ++end;
            tokens.push_back({sql.mid(i, end - i), i, depth, false});
            i = end;
        } else if (c == QLatin1Char(';') && depth == 0 && !sql.mid(i + 1).trimmed().isEmpty()) {
            return std::nullopt;
        } else {
            ++i;
        }
    }
    return tokens;
}

// The table and the condition of an action query of the form "UPDATE t SET ... WHERE c" or "DELETE
// FROM t WHERE c"; nothing for any other form.
std::optional<std::pair<QString, QString>> TableAndCondition(const QString& sql) {
    const std::optional<std::vector<Token>> tokens = Tokens(sql);
    if (!tokens)
        return std::nullopt;
    std::vector<Token> words; // the top level's, keywords upper case
    for (const Token& t : *tokens)
        if (t.depth == 0)
            words.push_back({t.quoted ? t.text : t.text.toUpper(), t.at, 0, t.quoted});
    const auto at = [&](size_t i) {
        return i < words.size() && !words[i].quoted ? words[i].text : QString();
    };
    const bool update = at(0) == QLatin1String("UPDATE") && at(2) == QLatin1String("SET");
    const bool remove = at(0) == QLatin1String("DELETE") && at(1) == QLatin1String("FROM");
    if (!update && !remove)
        return std::nullopt;
    const size_t table = update ? 1 : 2;
    std::optional<size_t> where;
    for (size_t i = table + 1; i < words.size(); ++i) {
        const QString w = at(i);
        if (w == QLatin1String("FROM") || w == QLatin1String("ORDER") || w == QLatin1String("LIMIT") ||
            w == QLatin1String("RETURNING") || (w == QLatin1String("WHERE") && where))
            return std::nullopt;
        if (w == QLatin1String("WHERE"))
            where = i;
    }
    if (!where || (remove && *where != table + 1))
        return std::nullopt;
    QString condition = sql.mid(words[*where].at + 5).trimmed();
    while (condition.endsWith(QLatin1Char(';')))
        condition.chop(1);
    const qsizetype name = words[table].at;
    return std::pair(sql.mid(name, sql.indexOf(QRegularExpression(QStringLiteral("\\s")), name) - name),
                     condition);
}

// The columns of a table that a condition names (without regard to case), "ID" for the row's own key;
// nothing when it holds a query of its own, which may name anything.
std::optional<QSet<QString>> ColumnsNamed(const QString& condition, const QSet<QString>& columns) {
    const std::optional<std::vector<Token>> tokens = Tokens(condition);
    if (!tokens)
        return std::nullopt;
    QSet<QString> named;
    for (const Token& t : *tokens) {
        QString name = t.text.toLower();
        if (!t.quoted && name == QLatin1String("select"))
            return std::nullopt;
        if (!t.quoted && (name == QLatin1String("rowid") || name == QLatin1String("oid") ||
                          name == QLatin1String("_rowid_")))
            name = QStringLiteral("id");
        if (columns.contains(name))
            named.insert(name);
    }
    return named;
}

// Whether a debt condition names no column but the amounts, the balance and the paid flag: added debts
// with the amounts of a sample then meet it as the sample does.
bool OnAmountsOnly(const QString& condition, const QSet<QString>& debtColumns) {
    static const QSet<QString> amounts = {core::col::DebtAmount.toLower(), core::col::PaidAmount.toLower(),
                                          core::col::AmountDue.toLower(), core::col::Paid.toLower()};
    const std::optional<QSet<QString>> named = ColumnsNamed(condition, debtColumns);
    return named && amounts.contains(*named);
}

// Whether a debt meets one of the conditions, with what the import told of the debts it added.
bool AnyDebtMeets(db::Database& database, const QStringList& conditions, const AddedDebts* added) {
    const auto any = [&](const QString& where, const QStringList& meeting) {
        return !meeting.isEmpty() && !database
                                          .OpenRecordset("SELECT 1 FROM Debts WHERE " + where + " AND (" +
                                                         meeting.join(QStringLiteral(" OR ")) + ") LIMIT 1")
                                          ->EOF_();
    };
    if (!added)
        return any(QStringLiteral("1"), conditions);
    QSet<QString> columns;
    for (const db::FieldDef& f : database.Fields(QStringLiteral("Debts")))
        columns.insert(f.name.toLower());
    QStringList onAmounts, onEach;
    for (const QString& c : conditions)
        (OnAmountsOnly(c, columns) && !added->samples.empty() ? onAmounts : onEach) << c;
    QStringList samples;
    for (const long long id : added->samples)
        samples << QString::number(id);
    return any(QStringLiteral("ID <= %1").arg(added->after), conditions) ||
           any(QStringLiteral("ID > %1").arg(added->after), onEach) ||
           any("ID IN (" + samples.join(QLatin1Char(',')) + ")", onAmounts);
}

// Whether no row meets the condition of any upkeep query: then none of them changes anything, as each
// would find the rows as the one before left them. One look at each table instead of a pass per query;
// false when a query is not of a form whose condition can be read.
bool NothingToUpkeep(db::Database& database, const AddedDebts* added) {
    std::map<QString, QStringList> conditions; // by table
    for (const QString& query : UpkeepQueries) {
        const std::optional<std::pair<QString, QString>> parts =
            TableAndCondition(database.QueryDefs(query)->SQL());
        if (!parts)
            return false;
        conditions[parts->first] << QLatin1Char('(') + parts->second + QLatin1Char(')');
    }
    for (const auto& [table, meeting] : conditions) {
        if (table.compare(QLatin1String("Debts"), Qt::CaseInsensitive) == 0) {
            if (AnyDebtMeets(database, meeting, added))
                return false;
        } else if (!database
                        .OpenRecordset("SELECT 1 FROM " + table + " WHERE " +
                                       meeting.join(QStringLiteral(" OR ")) + " LIMIT 1")
                        ->EOF_())
            return false;
    }
    return true;
}

// The second balance pass only repeats the first unless the rounding between them changed an amount:
// with nothing rounded it is left out, as it would change nothing.
void RunUpkeepQueries(db::Database& database, const AddedDebts* added) {
    bool clean = false;
    platform::TrySilently([&] { clean = NothingToUpkeep(database, added); });
    if (clean)
        return;
    int rounded = -1; // rows the rounding changed; -1 until it has run without fault
    for (const QString& query : UpkeepQueries) {
        if (query == QLatin1String(SecondBalancePass) && rounded == 0)
            continue;
        platform::TrySilently([&] {
            const int changed = database.Execute(query);
            if (query == QLatin1String(RoundingPass))
                rounded = changed;
        });
    }
}

// The keys are read in full before any deletion, so that no deletion disturbs the walk.
std::vector<platform::Value> OrphanDebtIds(db::Database& database) {
    std::vector<platform::Value> ids;
    auto orphans = database.OpenRecordset(QStringLiteral("Debts Without Matching Contacts"));
    for (; !orphans->EOF_(); orphans->MoveNext())
        ids.push_back(orphans->Field(core::col::ID));
    orphans->Close();
    return ids;
}

// One query opening per debt, through the saved query that finds a debt by its key.
void DeleteOrphanDebts(db::Database& database) {
    const std::vector<platform::Value> ids = OrphanDebtIds(database);
    auto getDebt = database.QueryDefs(QStringLiteral("qGetADebt"));
    for (const platform::Value& id : ids) {
        getDebt->SetParameter(QStringLiteral("Which"), id);
        auto debt = getDebt->OpenRecordset();
        while (!debt->EOF_()) {
            debt->Delete();
            debt->MoveNext();
        }
        debt->Close();
    }
}

// One transaction: the run's statements wait for the disk once, and a crash takes back all of them.
void Recalculate(const AddedDebts* added) {
    platform::TrySilently([added] {
        const core::UserDb database;
        db::Transaction transaction(*database);
        RunUpkeepQueries(*database, added);
        platform::TrySilently([&] { DeleteOrphanDebts(*database); });
        transaction.Commit();
    });
}

} // namespace

void RecalculateDatabase() {
    Recalculate(nullptr);
}

void RecalculateWithAddedDebts(const AddedDebts& added) {
    Recalculate(&added);
}

void RestoreHeldDebtDates() {
    platform::TrySilently([] {
        const core::UserDb database;
        db::Transaction transaction(*database);
        database->Execute(QStringLiteral("qRestoreDates"));
        database->Execute(QStringLiteral("qClearBackupDate"));
        transaction.Commit();
    });
}

} // namespace Solvanto_Source
