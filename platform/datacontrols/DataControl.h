#pragma once
// The data control: binds a window to one table of an import source, named as the old control named
// it (DatabaseName, RecordSource, Connect; see platform/sources/Sources.h), and holds the recordset
// that Refresh opens. Its buttons move through the rows (first, previous, next, last) and raise
// Reposition, as Refresh does when it has opened a source.
//
// Refresh reads the whole table and lets go of the file at once, so binding another source, or the
// empty release table, never leaves a file open. Binding a window to a file:
//     Data1.SetDatabaseName("/data/");        // a folder source's folder, or an .mdb or .xls file
//     Data1.SetRecordSource("clients#csv");   // clients.csv
//     Data1.SetConnect("Text;");
//     Data1.Refresh();                        // 3170, 3274, 3024, 3078 ... on failure
//     for (auto* rs = Data1.Recordset(); rs && !rs->EOF_(); rs->MoveNext()) ...
#include "platform/sources/Sources.h"
#include "platform/ui/Control.h"

class QLabel;

namespace ui {

class DataControl : public Control {
public:
    explicit DataControl(QWidget* parent);

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name) { databaseName_ = name; }
    const QString& RecordSource() const { return recordSource_; }
    void SetRecordSource(const QString& source) { recordSource_ = source; }
    const QString& Connect() const { return connect_; }
    void SetConnect(const QString& connect) { connect_ = connect; }
    // Kept for the windows that set them; sources are only ever read.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
    QString Caption() const;
    void SetCaption(const QString& caption);

    // Opens the bound table, on its first row. With an empty RecordSource nothing is opened and the
    // control holds no recordset. A failure leaves no recordset and reaches the caller.
    void Refresh();
    // The open recordset, or nullptr.
    sources::Recordset* Recordset() const { return recordset_.get(); }
    // The tables of the bound database (DatabaseName and Connect), system tables included, in the file's
    // order: what a window offers when the user picks a table of an .mdb or .xls.
    QStringList TableNames() const;

    // After Refresh opened a source and after each move through the control's buttons.
    std::function<void()> Reposition;
    // Before the current row is left: Refresh and the buttons tell which move (Action: 1 first,
    // 2 previous, 3 next, 4 last, 11 refresh); Save is 0, since nothing is ever written to a source.
    std::function<void(int Action, int Save)> Validate;

private:
    void move(int action, const std::function<void(sources::Recordset&)>& step);

    QString databaseName_;
    QString recordSource_;
    QString connect_;
    bool readOnly_ = false;
    bool exclusive_ = false;
    QLabel* caption_;
    std::unique_ptr<sources::Recordset> recordset_;
};

} // namespace ui
