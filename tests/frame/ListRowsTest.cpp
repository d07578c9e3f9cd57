// The lists whose rows get pictures as the user works keep every row where it was: the import's fields
// as they are matched and a match is taken back, the explorer's tree and list as a client is chosen.
// A click at the place a row had before lands on that row.
#include "explorer/frmExplorerStyle.h"
#include "import/frmImport.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/RectPrint.h"
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

using ListRowsTest = FrameTest;

// The rows the user sees, top to bottom.
std::vector<QTreeWidgetItem*> ShownRows(QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (!tree->visualItemRect(*it).isEmpty())
            rows.push_back(*it);
    return rows;
}

std::vector<QRect> RowRects(QTreeWidget* tree) {
    std::vector<QRect> rects;
    for (QTreeWidgetItem* row : ShownRows(tree))
        rects.push_back(tree->visualItemRect(row));
    return rects;
}

QTreeWidgetItem* RowWithText(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItem* row : ShownRows(tree))
        if (row->text(0).trimmed() == text)
            return row;
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
}

void ClickRow(QTreeWidget* tree, const QString& text) {
    if (QTreeWidgetItem* row = RowWithText(tree, text))
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
}

struct Case {
    const char* what;
    std::function<QTreeWidget*()> open; // the window opened as the user does; the list under test
    std::function<bool()> act;          // the user's steps that set or clear pictures; whether they did
    int aimed;                          // the 0-based row clicked at its old place afterwards
};

TEST_F(ListRowsTest, RowsKeepTheirPlacesAsPicturesShow) {
    SeedBook();
    StartWith();
    Settle();
    const auto openImport = [this] {
        ExpectImportOpening();
        Frame().mnuFileImport[0].DoClick();
        Settle();
        return ui::Get<frmImport>().lstMatch.tree();
    };
    // A field clicked and a column chosen for it in the box with a key: Down to the first column, Up back
    // to none. True when the field is chosen and shows a picture, or none, as `pictured` says.
    const auto match = [](const QString& field, Qt::Key key, bool pictured) {
        frmImport& w = ui::Get<frmImport>();
        ClickRow(w.lstMatch.tree(), field);
        QTest::keyClick(w.cboView.widget(), key);
        const ui::ListItem* row = w.lstMatch.SelectedItem();
        return row && row->Text() == field && row->SmallIcon().IsEmpty() != pictured;
    };
    frmExplorerStyle* explorer = nullptr;
    const auto chooseAcme = [&] {
        ClickRow(explorer->ClientTree.tree(), "Acme");
        Settle();
        return explorer->ClientTree.SelectedItem() && explorer->ClientTree.SelectedItem()->Text() == "Acme";
    };
    const Case cases[] = {
        {"import, the first match, of the top field", openImport,
         [&] { return match("DebtAmount", Qt::Key_Down, true); }, 4},
        {"import, a field further down matched", [] { return ui::Get<frmImport>().lstMatch.tree(); },
         [&] { return match("CompanyName", Qt::Key_Down, true); }, 6},
        {"import, the top field's match taken back", [] { return ui::Get<frmImport>().lstMatch.tree(); },
         [&] { return match("DebtAmount", Qt::Key_Up, false); }, 9},
        {"explorer tree, a client chosen",
         [&] {
             ui::Get<frmImport>().cmdCancel.Press();
             Frame().mnuControlExplorer.DoClick();
             Settle();
             explorer = &ui::Get<frmExplorerStyle>();
             return explorer->ClientTree.tree();
         },
         chooseAcme, 2},
        {"explorer list, filled with a client's debts",
         [&] {
             ClickRow(explorer->ClientTree.tree(), "The Database"); // the clients
             Settle();
             return explorer->ListView1.tree();
         },
         chooseAcme, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidget* list = c.open();
        ASSERT_TRUE(list->isVisible());
        const std::vector<QRect> before = RowRects(list);
        ASSERT_GT(before.size(), size_t(c.aimed));
        ASSERT_TRUE(c.act());
        const std::vector<QRect> after = RowRects(list);
        ASSERT_GT(after.size(), size_t(c.aimed));
        for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
            EXPECT_EQ(after[i], before[i]) << "row " << i;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, before[c.aimed].center());
        const std::vector<QTreeWidgetItem*> rows = ShownRows(list);
        EXPECT_EQ(std::find(rows.begin(), rows.end(), list->currentItem()) - rows.begin(), c.aimed)
            << "the row clicked";
    }
}

} // namespace
