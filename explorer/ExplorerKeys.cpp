/*
 * Builds the explorer's keys from record ids and takes them apart again, keeping no state. The
 * parsers do not check that a key is of their kind, so a caller must know it first, usually
 * through KindOf.
 */
#include "explorer/ExplorerKeys.h"

namespace ExplorerKeys {

namespace {
// Without the mark, indexOf gives -1 and the whole key comes back.
QString textAfter(const QString& key, QChar mark) {
    return key.mid(key.indexOf(mark, 0, Qt::CaseInsensitive) + 1);
}
} // namespace

NodeKind KindOf(const QString& key) {
    // Tested before the switch, where the T of "TheDB" would make the root a week.
    if (key.compare(Root, Qt::CaseInsensitive) == 0)
        return NodeKind::Root;
    // Also ahead of the switch, where its D would mean a debt.
    if (key.startsWith(QStringLiteral("Debt Info")))
        return NodeKind::DebtInfo;
    const QChar first = key.isEmpty() ? QChar() : key.at(0).toUpper();
    switch (first.unicode()) {
    case 'P':
    case 'I':
        return NodeKind::Client;
    case 'D':
    case 'B':
        return NodeKind::Debt;
    case 'T':
        return NodeKind::Week;
    case 'L':
        return NodeKind::Template;
    default:
        return NodeKind::Other;
    }
}

QString ClientID(const QString& key) {
    if (key.startsWith(QLatin1Char('i'), Qt::CaseInsensitive))
        return textAfter(key, QLatin1Char('z'));
    return key.mid(1);
}

QString DebtID(const QString& key) {
    return textAfter(key, QLatin1Char('d'));
}

QString NumberOf(const QString& key) {
    return key.mid(1);
}

QString DebtInfoField(const QString& key) {
    return key.mid(DebtInfoPrefix.size());
}

QString ClientKey(const QString& id) {
    return QLatin1Char('p') + id;
}
QString DebtKey(const QString& id) {
    return QLatin1Char('d') + id;
}
QString WeekKey(const QString& week) {
    return QLatin1Char('t') + week;
}
QString TemplateKey(const QString& id) {
    return QLatin1Char('l') + id;
}
// Including the template keeps keys unique when a client stands under several; "i3z12" gives
// ClientID "12".
QString TemplateClientKey(const QString& templateID, const QString& clientID) {
    return QLatin1Char('i') + templateID + QLatin1Char('z') + clientID;
}
QString TemplateDebtKey(const QString& templateID, const QString& debtID) {
    return QLatin1Char('b') + templateID + QLatin1Char('d') + debtID;
}

} // namespace ExplorerKeys
