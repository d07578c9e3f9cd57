-- The tips of the day (Tips.mdb). Read marks a tip left out of the pool until the pool is renewed.

CREATE TABLE SavedQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT);

CREATE TABLE Tips (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Tip LONGTEXT COLLATE NOCASE,
    Read YESNO DEFAULT 0
);

INSERT INTO Tips (Tip, Read) VALUES
('Every client keeps its debts together: choose a client in the Client Database and the debt list shows each invoice with its date and the amount still owed.', 0),
('The age tabs along the top of the Client Database show only the clients whose unpaid debts fall into that age band. Click "All Clients" to see everyone again.', 0),
('Switch between Company''s and Client''s focus in the View menu to list clients by company name or by the name of the person you deal with.', 0),
('Tick "Show Only Clients With Debts" in the View menu to hide clients who owe you nothing.', 0),
('Record a part payment by entering the amount paid on the debt page. The amount due is worked out for you, and the debt is marked paid once it is settled in full.', 0),
('The Debt Tracker sorts unpaid debts into actions by their age. Tick the debtors you want to write to and press "Merge This Action" to produce all their letters in one document.', 0),
('A debt whose letter for an action has already been sent starts unticked in the Debt Tracker, so nobody receives the same letter twice by accident.', 0),
('Use Template Setup in the Options menu to create actions: give each one a name, a range of days overdue and a letter template.', 0),
('The default templates that come with the program make a good starting point. Drag them onto your list of actions in Template Setup, then adjust the wording to suit your business.', 0),
('Letter templates are ordinary documents. Open one in your word processor, change the wording and keep the merge fields such as the client''s name, invoice number and amount due.', 0),
('Give clients an identifier, such as RETAIL or TRADE, and assign actions to that identifier. Each group of clients can then receive letters in its own tone.', 0),
('Clients without an identifier, and identifiers with no actions of their own, use the general actions.', 0),
('Enter your own name, company and address with Change Details in the Options menu. They are merged into every letter you send.', 0),
('Set a next contact date for a client and the Reminder list will bring the client up when that day arrives.', 0),
('The Clients to Contact view of the Debt Explorer groups your clients by the week of their next contact date: last week, this week, next week and beyond.', 0),
('The Debt Explorer shows your whole debtor position as a tree. Select any client, action or age band to see the total owed in the status bar.', 0),
('Select a debt in the Debt Explorer to read its details and correct them in place, or use the right mouse button to open the client in the Client Database.', 0),
('Press Ctrl+O to jump straight to the oldest outstanding debt, and Ctrl+L to find the largest one.', 0),
('The Graphs window charts what is owed in each age band or action, for all clients together or for each identifier group.', 0),
('Back up your data regularly with Backup & Restore in the Options menu. A backup is a complete copy of your database that you can restore at any time.', 0),
('Import clients and debts from delimited text files, spreadsheets and other databases with the Import Wizard, and save the field matching as a definition to reuse next time.', 0),
('After an import the program recalculates every amount due and paid status, so your totals are always up to date.', 0),
('File > Properties shows how many clients owe you money, the total outstanding, the average debt and the total paid so far.', 0),
('Merged letters are saved in the Sent Templates folder, named after the action and the date, so you always have a copy of what was sent.', 0),
('Choose the window that opens at start-up in the Options dialog, so the screen you use most is always ready.', 0),
('Each letter can ask for payment within seven days: the date a week from today is available as a merge field alongside today''s date.', 0);
