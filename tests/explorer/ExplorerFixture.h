#pragma once
// The explorer over a small book (today is 14 June 2004): Ann Lee of Acme ("VIP") owes 300 on A-1
// (44 days old, "roof") and 250 on a debt without a number (105 days old); Bob Brown of Zeta Ltd owes
// 500.50 on B-1 (35 days old); Cy Doe of Acme has paid C-1; Dee Fox of Fox & Co owes nothing. Ann is
// to be contacted this week, Bob next week. The action "Reminder" (0 - 60) is general, "VIP Letter"
// (30 - 120) serves "VIP"; the age bands are 30 - 59 and 90+. The frame is loaded, its start skipped.
#include "clients/frmClient.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include <QTest>
#include <QTreeWidget>

class ExplorerTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        Registry::SaveSetting("DebtText", "Invoice");
        Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName, Identifier, NextDate) VALUES "
            "(1, 'Ann', 'Lee', 'Acme', 'VIP', '2004-06-14'), (2, 'Bob', 'Brown', 'Zeta Ltd', NULL, "
            "'2004-06-21'), "
            "(3, 'Cy', 'Doe', 'Acme', NULL, NULL), (4, 'Dee', 'Fox', 'Fox & Co', NULL, NULL)");
        Sql("INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum, "
            "Description, Paid) VALUES "
            "(10, 1, 300, 0, 300, '2004-05-01', 'A-1', 'roof', 0), "
            "(11, 1, 250, 0, 250, '2004-03-01', NULL, NULL, 0), "
            "(20, 2, 600, 99.5, 500.5, '2004-05-10', 'B-1', NULL, 0), "
            "(30, 3, 900, 900, 0, '2004-01-01', 'C-1', NULL, 1)");
        Sql("INSERT INTO Templates (ID, TemplateName, DayRangeFrom, DayRangeTo, Identifiers) VALUES "
            "(1000, 'Reminder', 0, 60, ''), (1001, 'VIP Letter', 30, 120, '\"VIP\"')");
        Sql("DELETE FROM DefaultTemplates");
        Sql("INSERT INTO DefaultTemplates (ID, TemplateName, DayRangeFrom, DayRangeTo) VALUES "
            "(1, 'Mid', 30, 59), (2, 'Late', 90, 99999999)");
    }

    void TearDown() override {
        script.verify();
        ui::DestroyAllForms();
        TestEnv::TearDown();
    }

    void Sql(const QString& sql) const { testsupport::Sql(sql); }
    // The first column of the first row of a statement, as text.
    QString Scalar(const QString& sql) {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto rows = database->OpenRecordset(sql);
        const QString text = rows->EOF_() || rows->Field(0).isNull() ? QString() : rows->Field(0).toString();
        rows.reset();
        database->Close();
        return text;
    }

    MDI& Frame() { return ui::Get<MDI>(); }

    // Opens the explorer on the stored view, in the focus and client choice of the frame's menus.
    frmExplorerStyle& Open(bool personFocus = true, bool onlyWithDebts = false) {
        MDI& frame = Frame();
        frame.SetTag(core::AppTitle); // the start has run
        frame.mnuViewFocusStyle[0].SetChecked(!personFocus);
        frame.mnuViewFocusStyle[1].SetChecked(personFocus);
        frame.mnuViewDebtClients.SetChecked(onlyWithDebts);
        return ui::Get<frmExplorerStyle>();
    }
    frmExplorerStyle& Explorer() { return ui::Get<frmExplorerStyle>(); }

    // Every node in the order added: parent key ">" key, text, picture and chosen picture.
    static QStringList Dump(const ui::TreeView& tree) {
        QStringList out;
        const ui::NodeCollection& nodes = tree.Nodes();
        for (int i = 1; i <= nodes.Count(); ++i) {
            const ui::Node& n = nodes(i);
            out << QStringLiteral("%1>%2|%3|%4/%5")
                       .arg(n.Parent() ? n.Parent()->Key() : QString(), n.Key(), n.Text())
                       .arg(n.Image().index())
                       .arg(n.SelectedImage().index());
        }
        return out;
    }
    // The list's items: key and text.
    static QStringList Items(const ui::ListView& list) {
        QStringList out;
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            out << list.ListItems()(i).Key() + QLatin1Char('|') + list.ListItems()(i).Text();
        return out;
    }

    // The user chooses a node with the mouse.
    void ClickNode(const QString& key) {
        ui::TreeView& tree = Explorer().ClientTree;
        ui::Node& node = tree.Nodes()(key);
        node.EnsureVisible();
        const QRect rect = tree.tree()->visualItemRect(node.item());
        ASSERT_TRUE(rect.isValid()) << key.toStdString();
        QTest::mouseClick(tree.tree()->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(tree.SelectedItem(), &node) << key.toStdString();
    }
    void ClickItem(const QString& key, bool twice = false) {
        ui::ListView& list = Explorer().ListView1;
        ui::ListItem& item = list.ListItems()(key);
        const QRect rect = list.tree()->visualItemRect(item.item());
        ASSERT_TRUE(rect.isValid()) << key.toStdString();
        QTest::mouseClick(list.tree()->viewport(), Qt::LeftButton, {}, rect.center());
        if (twice)
            QTest::mouseDClick(list.tree()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QString Panel(const char* key) { return Explorer().StatusBar1.Panels(QString::fromLatin1(key)).Text(); }

    testsupport::DialogScript script;
};
