/*
 * Derives Connect text from a dialog filter by string work alone, and runs a modal table picker
 * whose answer travels back as a list position in the calling form's tag.
 */
#include "import/ImportSource.h"
#include "import/frmMultiClients.h"
#include "platform/sources/Sources.h"
#include <QStringList>

namespace Solvanto_Source {

QString GetConnectFromFilter(const QString& filter, int16_t index) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // An entry counts once its description is followed by "|".
    if (index < 1 || 2 * (index - 1) >= int(parts.size()) - 1)
        return QString();
    const QString description = parts.at(2 * (index - 1));
    if (description == QLatin1String("Access"))
        return description;
    QString connect = description + QLatin1Char(';');
    // Compared before the cut at the first blank below, which would otherwise turn "All Files;"
    // into "All;".
    if (connect == QLatin1String("All Files;"))
        connect = QStringLiteral("Text;");
    const qsizetype blank = connect.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        connect = connect.left(blank) + QLatin1Char(';');
    return connect;
}

QString PickSourceTable(const QString& path, ui::Form& caller) {
    // Read before the picker is touched, so a file that fails to open leaves the form as it was.
    const QStringList tables = sources::OpenDatabase(path, QString())->TableNames();
    frmMultiClients& picker = ui::Get<frmMultiClients>();
    picker.ReplyTo = &caller;
    picker.SetCaption(QStringLiteral("Select Table"));
    picker.Label1.SetCaption(QStringLiteral("Select a table from the List Below"));
    picker.List1.Clear();
    for (int position = 0; position < tables.size(); ++position) {
        picker.List1.AddItem(tables.at(position));
        picker.List1.SetItemData(picker.List1.NewIndex(), position);
    }
    picker.Show(ui::vbModal);
    bool ok = false;
    // "-2" parses as a number, so the range check turns Cancel into ""; a tag that is no number
    // fails through `ok`.
    const int chosen = caller.Tag().toInt(&ok);
    return ok && chosen >= 0 && chosen < tables.size() ? tables.at(chosen) : QString();
}

} // namespace Solvanto_Source
