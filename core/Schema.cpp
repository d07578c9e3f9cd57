/*
 * Checks a database for the tables and columns the program needs, and brings a file's schema up to
 * the script built into the program. The check compares names alone and changes nothing. The
 * upgrade first compares version numbers; when they differ, it builds a reference database from
 * the script in a temporary file, lets the engine bring the user's file up to it, and stamps the
 * new version. The start-up runs the check on the user database first, so that a file of another
 * program is refused before an upgrade touches it.
 */
#include "core/Schema.h"
#include "core/Columns.h"
#include "core/Files.h"
#include "data/SchemaVersion.h"
#include "platform/db/Db.h"
#include "platform/shell/Files.h"
#include <QFile>
#include <QSet>

namespace Solvanto_Source {

namespace {

struct TableColumns {
    const QString* table;
    // The list does not own its entries. It stays valid because kRequired is initialised in place
    // at namespace scope, which keeps the arrays behind it alive; a list assigned from a temporary
    // would dangle.
    std::initializer_list<const QString*> columns;
};

namespace table = core::table;
namespace col = core::col;

// Every table and column that every build of the program has had. Later builds may add more; those
// are added to an older file at start-up instead of refusing it.
const TableColumns kRequired[] = {
    {&table::Contacts,
     {&col::ContactID, &col::FirstName, &col::LastName, &col::Dear, &col::CompanyName, &col::Address,
      &col::City, &col::StateOrProvince, &col::PostalCode, &col::Country, &col::WorkPhone, &col::MobilePhone,
      &col::FaxNumber, &col::WorkExtension, &col::Title, &col::Identifier, &col::NextDate, &col::Notes}},
    {&table::Debts,
     {&col::ID, &col::ContactID, &col::Paid, &col::DebtAmount, &col::PaidAmount, &col::AmountDue,
      &col::Description, &col::DebtDate, &col::DatePaid, &col::InvoiceNum, &col::DebtDateBackup}},
    {&table::SentWhat, {&col::DebtID, &col::TemplateID, &col::Date}},
    {&table::Templates,
     {&col::ID, &col::TemplateName, &col::LocationAndName, &col::DayRangeFrom, &col::DayRangeTo,
      &col::Identifiers}},
    {&table::DefaultTemplates,
     {&col::ID, &col::TemplateName, &col::LocationAndName, &col::DayRangeFrom, &col::DayRangeTo}},
    {&table::Selected, {&col::DebtID, &col::SelectedTick, &col::TemplateID}},
    {&table::Settings, {&col::WPPath, &col::TemplateDayMin, &col::TemplateDayMax}},
    {&table::Pwd, {&col::Pwd}},
    {&table::Graphs, {&col::Graph, &col::Visible}},
};

QByteArray ReadShippedScript(const QString& scriptName) {
    QFile file(QStringLiteral(":/schema/") + scriptName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
    return file.readAll();
}

// The texts earlier builds shipped for the script's saved queries ("user-retired.sql" beside
// "user.sql"), for the upgrade to put right; nothing for a script without any.
QByteArray RetiredQueriesScript(const QString& scriptName) {
    QString retired = scriptName;
    retired.insert(retired.lastIndexOf(QLatin1Char('.')), QStringLiteral("-retired"));
    return QFile::exists(QStringLiteral(":/schema/") + retired) ? ReadShippedScript(retired) : QByteArray();
}

} // namespace

QString MissingSchemaPart(db::Database& database) {
    QSet<QString> tables;
    for (const QString& name : database.TableNames())
        tables.insert(name.toLower());
    for (const TableColumns& required : kRequired) {
        const QString& table = *required.table;
        // Returning here also keeps Fields from being asked about a table that is not there.
        if (!tables.contains(table.toLower()))
            return table;
        QSet<QString> columns;
        for (const db::FieldDef& field : database.Fields(table))
            columns.insert(field.name.toLower());
        for (const QString* column : required.columns)
            if (!columns.contains(column->toLower()))
                return table + QLatin1Char('.') + *column;
    }
    return {};
}

void UpgradeToShippedSchema(const QString& path, const QString& scriptName) {
    const QByteArray text = ReadShippedScript(scriptName);
    const int version = shipped::SchemaVersion(text.constData(), size_t(text.size()));
    if (db::DBEngine::SchemaVersion(path) == version)
        return; // already up to the shipped schema
    const QString script = QString::fromUtf8(text);
    const QString reference = Files_And_Stuff::MakeTempFile();
    if (reference.isEmpty())
        throw platform::Error(platform::err::PathFileAccess, QStringLiteral("Path/File access error"));
    // Only the name is wanted: CreateFromScript has to start with no file at that path.
    QFile::remove(reference);
    try {
        // The line break keeps a last script line without one, such as a comment, from running
        // into the first retired query.
        db::DBEngine::CreateFromScript(reference, script + QLatin1Char('\n') +
                                                      QString::fromUtf8(RetiredQueriesScript(scriptName)));
        db::DBEngine::UpgradeSchema(path, reference);
        // Stamped last: if the upgrade throws, the file keeps its old version and the next start
        // tries again.
        db::DBEngine::SetSchemaVersion(path, version);
    } catch (...) {
        QFile::remove(reference);
        throw;
    }
    QFile::remove(reference);
}

} // namespace Solvanto_Source
