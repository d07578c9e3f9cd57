#pragma once
// The text work on graph definitions: reading a definition file, and adapting its statement to the
// chosen view and identifier group by appending a HAVING clause and exchanging the names of the
// ageing queries it reads. Pure text, so that every rule can be checked on its own.
#include <QString>
#include <utility>
#include <vector>

namespace Solvanto_Source {
// The statement of a definition file: its lines joined, each after one blank, up to and including the
// first line whose last character is ";". The text is cp1252 unless it is valid UTF-8; a line ends at
// CR, CR LF or LF. With DefaultGroup the per-group chart queries become their age-band twins.
// Raises 53 (missing) or 75 (unreadable) when the file cannot be opened.
QString ReadQueryFile(const QString& Path, bool DefaultGroup);
} // namespace Solvanto_Source

namespace graphquery {

using NamePairs = std::vector<std::pair<QString, QString>>;

// Every occurrence of `from` becomes `to`, searched case-sensitively from the start until none is left.
QString ReplaceAll(QString text, const QString& from, const QString& to);
// Each pair replaces its first name followed by "." or by a blank, keeping that character.
QString ExchangeNames(QString statement, const NamePairs& pairs);

// The tables of exchanged names.
const NamePairs& OwnTemplates();  // an identifier with templates of its own
const NamePairs& TimeView();      // the age bands
const NamePairs& NoIdentifiers(); // a database whose clients have no identifiers

// The statement without its last character, followed by the HAVING clause on the identifier of the
// ageing query it reads; the clause takes the parameter :Identifiers.
QString AppendHaving(const QString& statement);

// The averaging of "All (Combined)": "SELECT " and the text from the first "Avg", cut before the
// character in front of "GROUP BY", and ";". Raises 5 when there is no "GROUP BY" after the "Avg";
// `statement` then holds the text from "Avg" on, as far as the cut got.
void CombinedAverage(QString& statement);

// The statement of a template restricted to identifiers: the general ageing queries become their "2"
// forms, before ".", a blank, or CR LF (whose CR becomes a blank).
QString RestrictedTemplateQuery(QString sql);

} // namespace graphquery
