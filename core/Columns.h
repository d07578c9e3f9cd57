#pragma once
// The names of the user database's tables and columns, written once. Code that reads or writes a row
// by name takes the name from here; SQL text keeps its names in the text, where the statement is read.
#include <QString>

namespace core {

namespace table {
inline const QString Contacts = QStringLiteral("Contacts");
inline const QString Debts = QStringLiteral("Debts");
inline const QString SentWhat = QStringLiteral("SentWhat");
inline const QString Templates = QStringLiteral("Templates");
inline const QString DefaultTemplates = QStringLiteral("DefaultTemplates");
inline const QString Selected = QStringLiteral("Selected");
inline const QString Settings = QStringLiteral("Settings");
inline const QString Graphs = QStringLiteral("Graphs");
// The password's table
inline const QString Pwd = QStringLiteral("pwd");
// The work tables an import fills and drops again
inline const QString Temp = QStringLiteral("Temp");
inline const QString Temp2 = QStringLiteral("Temp2");
} // namespace table

namespace col {
// Keys: a debt's and a template's own key is "ID"; a contact's is "ContactID", which a debt names too.
inline const QString ID = QStringLiteral("ID");
inline const QString ContactID = QStringLiteral("ContactID");

// Contacts
inline const QString FirstName = QStringLiteral("FirstName");
inline const QString LastName = QStringLiteral("LastName");
inline const QString Dear = QStringLiteral("Dear");
inline const QString CompanyName = QStringLiteral("CompanyName");
inline const QString Address = QStringLiteral("Address");
inline const QString City = QStringLiteral("City");
inline const QString StateOrProvince = QStringLiteral("StateOrProvince");
inline const QString PostalCode = QStringLiteral("PostalCode");
inline const QString Country = QStringLiteral("Country");
inline const QString WorkPhone = QStringLiteral("WorkPhone");
inline const QString MobilePhone = QStringLiteral("MobilePhone");
inline const QString FaxNumber = QStringLiteral("FaxNumber");
inline const QString WorkExtension = QStringLiteral("WorkExtension");
inline const QString Title = QStringLiteral("Title");
inline const QString Identifier = QStringLiteral("Identifier");
inline const QString NextDate = QStringLiteral("NextDate");
inline const QString Notes = QStringLiteral("Notes");

// Debts
inline const QString Paid = QStringLiteral("Paid");
inline const QString DebtAmount = QStringLiteral("DebtAmount");
inline const QString PaidAmount = QStringLiteral("PaidAmount");
inline const QString AmountDue = QStringLiteral("Amount Due");
inline const QString Description = QStringLiteral("Description");
inline const QString DebtDate = QStringLiteral("DebtDate");
inline const QString DatePaid = QStringLiteral("DatePaid");
inline const QString InvoiceNum = QStringLiteral("InvoiceNum");
inline const QString DebtDateBackup = QStringLiteral("DebtDateBackup");

// SentWhat and Selected: which template's letter a debt has had, or is ticked for
inline const QString DebtID = QStringLiteral("DebtID");
inline const QString TemplateID = QStringLiteral("TemplateID");
inline const QString Date = QStringLiteral("Date");
inline const QString SelectedTick = QStringLiteral("Selected");

// Templates and DefaultTemplates
inline const QString TemplateName = QStringLiteral("TemplateName");
inline const QString LocationAndName = QStringLiteral("Location&Name");
inline const QString DayRangeFrom = QStringLiteral("DayRangeFrom");
inline const QString DayRangeTo = QStringLiteral("DayRangeTo");
inline const QString Identifiers = QStringLiteral("Identifiers");

// Settings and Graphs
inline const QString WPPath = QStringLiteral("WPPath");
inline const QString TemplateDayMin = QStringLiteral("TemplateDayMin");
inline const QString TemplateDayMax = QStringLiteral("TemplateDayMax");
inline const QString Graph = QStringLiteral("Graph");
inline const QString Visible = QStringLiteral("Visible");
// pwd: the stored password
inline const QString Pwd = QStringLiteral("Pwd");
// The company lists' saved queries: the key of a company's entry
inline const QString CompanyID = QStringLiteral("CompanyID");
// The total of the saved queries that add up debts (qSumAll, qSumDebts and their kin)
inline const QString Sum = QStringLiteral("Sum");
} // namespace col

} // namespace core
