#pragma once
// The template set-up window over a small book: clients with the identifiers A, B and Retail; two
// general actions and one of A's own; the shipped default templates. The frame is loaded (its popups
// belong to the window) but its start is skipped; programs are recorded, never started.
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "platform/shell/Launch.h"
#include "templates/frmTemplateSetup.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserDb.h"
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class SetupTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        testsupport::UseProgramFolder(appPath());
        shell::SetStarter([this](const QString& program, const QStringList& args, const QString&) {
            started << program + " " + args.join(" ");
            return true;
        });
        shell::SetOpenerLookup([](const QString&) { return QString("/usr/bin/xdg-open"); });
        ui::Get<MDI>().SetTag(core::AppTitle); // the start has run
        Sql("INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName, Identifier) VALUES "
            "(1, 'Ann', 'Lee', 'Acme', 'Retail'), (2, 'Bob', 'Brown', 'Zeta', 'A'), (3, 'Cy', 'Doe', 'Acme', "
            "'B')");
        Sql("INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo, "
            "Identifiers) VALUES "
            "(1000, 'First Letter', '" +
            Shipped("Reminder.rtf") +
            "', 0, 30, NULL), "
            "(1001, 'Last Letter', '" +
            Shipped("Collection.rtf") +
            "', 31, 99999999, ''), "
            "(1002, 'For A', '" +
            Shipped("Overdue.rtf") + "', 0, 99999999, '\"A\"')");
    }

    void TearDown() override {
        script.verify();
        ui::DestroyAllForms();
        shell::SetStarter(nullptr);
        shell::SetOpenerLookup(nullptr);
        TestEnv::TearDown();
    }

    QString Shipped(const QString& name) const { return appPath() + "Templates/" + name; }

    void Sql(const QString& sql) const { testsupport::Sql(sql); }
    // One column of every row of the SQL, as text ("" for Null).
    QStringList Column(const QString& sql) const {
        auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        auto rows = database->OpenRecordset(sql);
        QStringList out;
        for (; !rows->EOF_(); rows->MoveNext())
            out << (rows->Field(0).isNull() ? QString() : rows->Field(0).toString());
        rows->Close();
        database->Close();
        return out;
    }

    frmTemplateSetup& Window() { return ui::Get<frmTemplateSetup>(); }

    // The list's entries as "name|range|file".
    static QStringList Entries(ui::ListView& list) {
        QStringList out;
        for (int i = 1; i <= list.ListItems().Count(); ++i) {
            ui::ListItem& item = list.ListItems()(i);
            out << item.Text() + "|" + item.SubItems(1) + "|" + item.SubItems(2);
        }
        return out;
    }
    static QStringList Names(ui::ListView& list) {
        QStringList out;
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            out << list.ListItems()(i).Text();
        return out;
    }
    static QStringList Keys(ui::ListView& list) {
        QStringList out;
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            out << list.ListItems()(i).Key();
        return out;
    }
    // Selects the entries at these 1-based positions alone, as clicks and Ctrl-clicks do.
    static void Select(ui::ListView& list, std::initializer_list<int> positions) {
        list.SetSelectedItem(nullptr);
        for (int position : positions)
            list.ListItems()(position).SetSelected(true);
    }
    // Clicks the entry at this position alone: the list's click fills the editors.
    void Click(int position) {
        Select(Window().lstTemplatesView, {position});
        Window().lstTemplatesView_ItemClick(Window().lstTemplatesView.ListItems()(position));
    }
    // Presses the left button on the action at `from`, moves over the ones up to `to` and lets go there;
    // with keys held, as the modifiers say.
    void DragOver(int from, int to, Qt::KeyboardModifiers keys = {}) {
        DragOver(Window().lstTemplatesView, from, to, keys);
    }
    // The same over the entries of a list of the window.
    static void DragOver(ui::ListView& list, int from, int to, Qt::KeyboardModifiers keys = {}) {
        QTreeWidget* tree = list.tree();
        const auto at = [&](int position) {
            const QRect row = tree->visualItemRect(list.ListItems()(position).item());
            return row.intersected(tree->viewport()->rect()).center(); // the name, in view
        };
        QTest::mousePress(tree->viewport(), Qt::LeftButton, keys, at(from));
        for (int p = from; p != to;) {
            p += to > from ? 1 : -1;
            QTest::mouseMove(tree->viewport(), at(p));
        }
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, keys, at(to));
    }
    void ChooseGroup(const QString& group) {
        ui::ComboBox& combo = Window().cboIdentifiers;
        for (int i = 0; i < combo.ListCount(); ++i)
            if (combo.List(i) == group) {
                combo.SetListIndex(i);
                return;
            }
        ADD_FAILURE() << "no group " << group.toStdString();
    }

    // The part of a one-line box's text that is in view, as the box draws it.
    static QString ShownText(ui::TextBox& box) {
        QLineEdit* edit = box.lineEdit();
        edit->grab(); // draws the box, which scrolls its text into place
        const QRect inside = edit->contentsRect().adjusted(4, 0, -4, 0);
        const int first = edit->cursorPositionAt(QPoint(inside.left(), inside.center().y()));
        const int last = edit->cursorPositionAt(QPoint(inside.right(), inside.center().y()));
        return edit->text().mid(first, last - first);
    }

    // Drops the data on a part of the control (the list's viewport, the box itself) as the desktop does.
    static void Drop(ui::Control& target, QWidget* part, QMimeData* data) {
        QDropEvent e(QPointF(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject&>(target).eventFilter(part, &e);
        delete data;
    }
    static QMimeData* Files(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    static void WriteFile(const QString& path, const QByteArray& content = "{\\rtf1 Dear}") {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    testsupport::DialogScript script;
    QStringList started;
};
