// The chart data engine: fills the chart for the selected tab, one column per template of the view,
// one row per client group of the chosen identifier entry, each cell the amount the definition gives.
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "graphs/GraphQuery.h"
#include "graphs/frmGraphs.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/shell/Files.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <cassert>

using platform::Object;
using platform::Step;
using platform::Value;

namespace {

constexpr int AllCombined = -2;
constexpr int AllIdentifiers = -3;
constexpr int General = -1;

const QString GraphName = QStringLiteral("Graph");
const QString Graph2Name = QStringLiteral("Graph2");
const QString Temp1Name = QStringLiteral("qTemp1");

// Removes the saved query of exactly this name when there is one.
void removeQueryDef(db::Database& database, const QString& name) {
    for (const QString& existing : database.QueryDefNames())
        if (existing == name) {
            database.DeleteQueryDef(existing);
            return;
        }
}

std::unique_ptr<db::Recordset> openQuery(db::Database& database, const QString& name,
                                         const QString& parameter, const Value& value) {
    auto query = database.QueryDefs(name);
    query->SetParameter(parameter, value);
    return query->OpenRecordset();
}

// The templates of the view: the age bands in the Time view, otherwise the actions of the entry.
std::unique_ptr<db::Recordset> openColumnSource(db::Database& database, const GraphChoices& ch) {
    if (!ch.actions)
        return database.OpenRecordset(QStringLiteral("qGetDefaultTemplates"));
    if (ch.entry == AllCombined || ch.entry == AllIdentifiers)
        return database.OpenRecordset(QStringLiteral("qGetTemplates"));
    const QString perID = QStringLiteral("qGetTemplatesPerID");
    if (ch.identifierEntry()) {
        auto own = openQuery(database, perID, QStringLiteral("Which"),
                             TemplateRules::QuotedIdentifier(ch.identifier));
        if (!own->EOF_())
            return own;
    }
    return openQuery(database, perID, QStringLiteral("Which"), Value());
}

// The client groups: every identifier for "All (Identifiers)", otherwise one row whose identifier is
// the chosen one (or empty), as long as the table Graphs holds a row. The value is bound, never put
// into the statement's text.
std::unique_ptr<db::Recordset> openRowSource(db::Database& database, const GraphChoices& ch) {
    if (ch.entry == AllIdentifiers)
        return database.OpenRecordset(QStringLiteral("qGetAllIdentifiers"));
    auto query = database.CreateQueryDef(
        QString(), QStringLiteral("SELECT :Value AS Identifier FROM Graphs GROUP BY :Value;"));
    query->SetParameter(QStringLiteral("Value"), ch.identifierEntry() ? ch.identifier : QString());
    return query->OpenRecordset();
}

long dayOf(const db::Recordset& band, const QString& field) {
    return long(Solvanto_Source::NullToZero(band.Field(field)).toDouble());
}

bool hasRows(const db::Recordset* rows) {
    return rows && !rows->EOF_();
}

QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

void frmGraphs::cboIdentifiers_Click() {
    ThreeD::BusyPointer();
    tbsOptions_Click();
    ThreeD::DefaultPointer();
}

bool frmGraphs::FindChartRow(const QString& Label) {
    for (int r = 1; r <= MSChart1.RowCount(); ++r) {
        MSChart1.SetRow(r);
        if (MSChart1.RowLabel() == Label)
            return true;
    }
    return false;
}

bool frmGraphs::IsGeneralIdentifier(db::Database& Database, const QString& Identifier) {
    bool general = false;
    Step([&] {
        auto rows = openQuery(Database, QStringLiteral("qUseGeneral"), QStringLiteral("TheID"),
                              TemplateRules::QuotedIdentifier(Identifier));
        general = rows->EOF_();
        rows->Close();
    });
    return general;
}

std::unique_ptr<db::QueryDef> frmGraphs::GetTemplateGraphQuery(db::Database& Database, int32_t TemplateID) {
    auto rows = openQuery(Database, QStringLiteral("qGetOneTemplate"), QStringLiteral("Which"), TemplateID);
    if (rows->EOF_()) {
        msg::ShowMessage(QStringLiteral("Cannot Find Template, ") + QString::number(TemplateID),
                         ui::vbOKOnly);
        return nullptr;
    }
    const bool restricted = !Solvanto_Source::TrimNull(rows->Field(core::col::Identifiers)).isEmpty();
    rows->Close();
    if (!restricted)
        return Database.QueryDefs(GraphName);
    const QString sql = graphquery::RestrictedTemplateQuery(Database.QueryDefs(GraphName)->SQL());
    return Database.CreateQueryDef(Graph2Name, sql);
}

namespace {

// The statement of the definition adapted to the choices; leaves `Graph` created from it.
QString prepareBaseStatement(db::Database& database, QString statement, const GraphChoices& ch) {
    using namespace graphquery;
    if (ch.identifierEntry() && ch.entry == 0)
        Step([&] { statement = AppendHaving(statement); });
    if (ch.identifierEntry())
        Step([&] {
            auto own = openQuery(database, QStringLiteral("qGetTemplatesPerID"), QStringLiteral("Which"),
                                 TemplateRules::QuotedIdentifier(ch.identifier));
            if (!own->EOF_())
                statement = ExchangeNames(statement, OwnTemplates());
            own->Close();
        });
    if (!ch.actions)
        statement = ExchangeNames(statement, TimeView());
    Step([&] {
        if (!Solvanto_Source::HasIdentifiers(database))
            statement = ExchangeNames(statement, NoIdentifiers());
    });
    Step([&] { removeQueryDef(database, Temp1Name); });
    if (ch.entry == AllCombined && !ch.actions && statement.contains(QStringLiteral("Avg")))
        Step([&] {
            database.CreateQueryDef(Temp1Name, statement);
            CombinedAverage(statement);
        });
    Step([&] { removeQueryDef(database, GraphName); });
    Step([&] { database.CreateQueryDef(GraphName, statement.trimmed()); });
    return statement;
}

} // namespace

// The query whose records fill the current column (template `templateID`), its parameters set;
// nullptr when the template is not found.
static std::unique_ptr<db::QueryDef> cellQuery(frmGraphs& window, db::Database& database, const QString& base,
                                               const GraphChoices& ch, const QString& templateID) {
    removeQueryDef(database, Graph2Name);
    std::unique_ptr<db::QueryDef> query;
    if (!ch.actions) {
        query = database.QueryDefs(GraphName);
    } else {
        db::DBEngine::Idle();
        database.QueryDefs(GraphName)->SetSQL(base.trimmed());
        query = window.GetTemplateGraphQuery(database, templateID.toInt());
        if (!query)
            return nullptr;
        removeQueryDef(database, Temp1Name);
        if (ch.entry == AllCombined && base.contains(QStringLiteral("Avg"))) {
            db::DBEngine::Idle();
            QString sql = query->SQL();
            query.reset();
            database.CreateQueryDef(Temp1Name, sql);
            graphquery::CombinedAverage(sql);
            removeQueryDef(database, GraphName);
            query = database.CreateQueryDef(GraphName, sql.trimmed());
        }
    }
    query->SetParameter(QStringLiteral("Which"), templateID);
    if (ch.identifierEntry() && query->ParameterNames().size() == 2)
        query->SetParameter(QStringLiteral("Identifiers"), ch.identifier);
    return query;
}

void frmGraphs::tbsOptions_Click() {
    const int index = cboIdentifiers.ListIndex();
    if (index < 0)
        return;
    const GraphChoices ch{Option2(1).Value(), cboIdentifiers.ItemData(index), cboIdentifiers.List(index)};
    MSChart1.SetVisible(false);
    MSChart1.SetToolTipText(QString());
    ui::DoEvents();
    ThreeD::BusyPointer();
    // A failed opening is reported, and so is every later step that then finds no database.
    std::unique_ptr<core::UserDb> database;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    const bool anyTemplate = layOutGrid(database, ch);
    rebuildChartTypes();
    setDefaultTitle();
    QString statement;
    if (readDefinition(statement, database)) {
        if (database) {
            const QString base = prepareBaseStatement(**database, statement, ch);
            if (anyTemplate) {
                fillColumns(**database, base, ch);
                labelColumns(**database, ch.actions);
            }
        }
        labelRows(ch);
        lstChartType_Click();
    }
    ThreeD::DefaultPointer();
    MSChart1.SetVisible(true);
}

// One column per template of the view (labelled with its key for now), one row per client group,
// every cell "0". False when the view has no template: the chart then keeps one empty column.
bool frmGraphs::layOutGrid(const std::unique_ptr<core::UserDb>& database, const GraphChoices& ch) {
    std::unique_ptr<db::Recordset> columns, rows;
    Step([&] { columns = openColumnSource(*Object(database), ch); });
    const bool anyTemplate = hasRows(columns.get());
    Step([&] {
        MSChart1.SetColumnCount(1);
        if (anyTemplate) {
            columns->MoveLast();
            columns->MoveFirst();
            MSChart1.SetColumnCount(int(columns->RecordCount()));
        }
    });
    Step([&] { rows = openRowSource(*Object(database), ch); });
    const bool anyRow = hasRows(rows.get());
    Step([&] {
        MSChart1.SetRowCount(1);
        if (anyRow) {
            rows->MoveLast();
            MSChart1.SetRowCount(int(rows->RecordCount()));
            rows->MoveFirst();
        }
    });
    MSChart1.SetColumnLabelIndex(1);
    for (int c = 1; c <= MSChart1.ColumnCount(); ++c) {
        MSChart1.SetColumn(c);
        Step([&] {
            MSChart1.SetColumnLabel(
                anyTemplate ? Solvanto_Source::TrimNull(Object(columns).Field(core::col::ID)) : QString());
            if (anyTemplate)
                columns->MoveNext();
        });
        if (anyRow)
            Step([&] { rows->MoveFirst(); });
        for (int r = 1; r <= MSChart1.RowCount(); ++r) {
            MSChart1.SetRow(r);
            MSChart1.SetData(QStringLiteral("0"));
            Step([&] {
                if (anyRow) {
                    MSChart1.SetRowLabel(Solvanto_Source::TrimNull(rows->Field(core::col::Identifier)));
                    rows->MoveNext();
                } else {
                    MSChart1.SetRowLabel(ch.identifierEntry() ? ch.identifier : QString());
                }
            });
        }
    }
    MSChart1.SetColumn(1);
    return anyTemplate;
}

// The type list of the chosen dimension, with the type chosen before when the new list has it.
void frmGraphs::rebuildChartTypes() {
    Step([&] {
        const int chosen = lstChartType.ListIndex();
        const std::optional<int> remembered =
            chosen >= 0 ? std::optional<int>(lstChartType.ItemData(chosen)) : std::nullopt;
        Option1_Click(Option1(0).Value() ? 0 : 1);
        if (remembered) {
            const int again = Solvanto_Source::FindItemData(lstChartType, *remembered);
            if (again >= 0)
                lstChartType.SetListIndex(again);
        }
    });
}

// The graph's name and " per Group": the title while it is on, kept for it while it is off.
void frmGraphs::setDefaultTitle() {
    const ui::Tab* tab = tbsOptions.SelectedItem();
    const QString title = (tab ? tab->Caption() : QString()) + QStringLiteral(" per Group");
    if (chkTitle.Value() == ui::vbChecked)
        txtChartTitle.SetText(title);
    else
        txtChartTitle.SetTag(title);
}

// The statement of the selected tab's definition; false when there is none to chart. A definition
// that cannot be read is reported; only one that was read and holds nothing is offered for removal.
bool frmGraphs::readDefinition(QString& statement, std::unique_ptr<core::UserDb>& database) {
    const ui::Tab* tab = tbsOptions.SelectedItem();
    const QString path = core::AppPath + QStringLiteral("Graphs/") + (tab ? tab->Key() : QString());
    if (!Step([&] { statement = Solvanto_Source::ReadQueryFile(path, true); }))
        return false;
    if (!statement.trimmed().isEmpty())
        return true;
    msg::ShowMessage(QStringLiteral("Graph Definition is Empty, Remove Definition?"),
                     ui::vbYesNo + ui::vbQuestion);
    if (core::MsgResult == ui::vbYes) {
        Step([&] { shell::DeleteFile(path); });
        database.reset(); // closed before the tabs are read again
        GetTabs();
    }
    return false;
}

// Each column's cells from the records of its cell query.
void frmGraphs::fillColumns(db::Database& database, const QString& base, const GraphChoices& ch) {
    for (int c = 1; c <= MSChart1.ColumnCount(); ++c) {
        MSChart1.SetColumn(c);
        std::unique_ptr<db::QueryDef> query;
        std::unique_ptr<db::Recordset> records;
        Step([&] {
            query = cellQuery(*this, database, base, ch, MSChart1.ColumnLabel());
            if (query)
                records = query->OpenRecordset();
        });
        if (!records)
            continue;
        Step([&] {
            for (; !records->EOF_(); records->MoveNext())
                placeRecord(database, *records, ch.entry);
        });
        records->Close();
    }
}

// The columns' keys become their day ranges (Time view) or action names; a key not found stays.
void frmGraphs::labelColumns(db::Database& database, bool actions) {
    Step([&] {
        const QString labels =
            actions ? QStringLiteral("qGetOneTemplate") : QStringLiteral("qGetOneDefaultTemplate");
        for (int c = 1; c <= MSChart1.ColumnCount(); ++c) {
            MSChart1.SetColumn(c);
            auto found = openQuery(database, labels, QStringLiteral("Which"), MSChart1.ColumnLabel());
            if (found->EOF_())
                continue;
            MSChart1.SetColumnLabel(actions
                                        ? Solvanto_Source::TrimNull(found->Field(core::col::TemplateName))
                                        : TemplateRules::DayRangeText(dayOf(*found, core::col::DayRangeFrom),
                                                                      dayOf(*found, core::col::DayRangeTo)));
        }
    });
}

void frmGraphs::labelRows(const GraphChoices& ch) {
    for (int r = 1; r <= MSChart1.RowCount(); ++r) {
        MSChart1.SetRow(r);
        if (MSChart1.RowLabel().isEmpty())
            MSChart1.SetRowLabel(ch.entry == AllIdentifiers ? QStringLiteral("General") : ch.identifier);
    }
}

// Adds the record's amount to the cell of its row in the current column.
void frmGraphs::placeRecord(db::Database& database, const db::Recordset& records, int entry) {
    const double amount =
        Solvanto_Source::NullToZero(records.Field(QStringLiteral("SumOfAmount Due"))).toDouble();
    if (entry != AllCombined) {
        if (!Solvanto_Source::FieldExists(records, core::col::Identifier))
            return;
        const Value stored = records.Field(core::col::Identifier);
        const QString identifier = Solvanto_Source::TrimNull(stored);
        const bool found =
            entry == General && IsGeneralIdentifier(database, stored.isNull() ? QString() : stored.toString())
                ? FindChartRow(QString())
                : FindChartRow(identifier);
        if (!found)
            return;
    }
    MSChart1.SetData(numberText(MSChart1.value(MSChart1.Row(), MSChart1.Column()) + amount));
}
