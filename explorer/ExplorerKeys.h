#pragma once
// The explorer's node keys: what a tree node or list item stands for and which records it names.
//   "TheDB"                      the database (root)
//   "p" & id                     a client (a company's CompanyID in company focus)
//   "d" & debt                   an unpaid debt under its client
//   "t" & week                   a week group of next contact dates (the week may be negative)
//   "l" & template               an action, or a default age band
//   "i" & template & "z" & id    a client under a template
//   "b" & template & "d" & debt  a debt under a template
//   "Debt Info " & field         one detail of the chosen debt (list items only; names no record)
// The kind is the first character, without regard to case.
#include <QString>

namespace ExplorerKeys {

enum class NodeKind { Root, Client, Debt, Week, Template, DebtInfo, Other };

inline const QString Root = QStringLiteral("TheDB");
inline const QString DebtInfoPrefix = QStringLiteral("Debt Info ");

NodeKind KindOf(const QString& key);
// The client of a client key: after the first character of a P key, after the first "z" of an I key.
QString ClientID(const QString& key);
// The debt of a debt key: the text after its first "d".
QString DebtID(const QString& key);
// The week of a T key or the template of an L key: the text after the first character.
QString NumberOf(const QString& key);
// The field a debt-information key corrects.
QString DebtInfoField(const QString& key);

QString ClientKey(const QString& id);
QString DebtKey(const QString& id);
QString WeekKey(const QString& week);
QString TemplateKey(const QString& id);
QString TemplateClientKey(const QString& templateID, const QString& clientID);
QString TemplateDebtKey(const QString& templateID, const QString& debtID);

} // namespace ExplorerKeys
