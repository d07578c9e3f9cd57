// The rows of a list view and of a tree view with an image list have room for a picture from the first
// row on: pictures set and cleared as the user works never move a row, so a click lands on the row the
// user aimed at.
#include "Host.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "tests/support/RectPrint.h"
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace {

constexpr int RowCount = 6;

struct Step {
    int row;      // 1-based
    bool picture; // set, or cleared
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

const Case Cases[] = {
    {"the first row gets a picture", {{1, true}}},
    {"a later row gets a picture", {{4, true}}},
    {"a picture set and cleared again", {{1, true}, {2, true}, {1, false}}},
    {"every picture cleared", {{3, true}, {3, false}}},
};

// Where each row shows, top to bottom.
std::vector<QRect> RowRects(QTreeWidget* tree) {
    std::vector<QRect> rects;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rects.push_back(tree->visualItemRect(tree->topLevelItem(i)));
    return rects;
}

class PictureRowsTest : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        QPixmap mark(16, 16);
        mark.fill(Qt::darkGreen);
        images.ListImages().Add("mark", mark);
    }

    // Plays every case on a fresh view that `fill` gives RowCount rows without pictures; `show` sets or
    // clears a row's picture.
    template <class View>
    void runCases(const std::function<void(View&)>& fill, const std::function<void(View&, int, bool)>& show) {
        for (const Case& c : Cases) {
            SCOPED_TRACE(c.what);
            View view(&window);
            view.Move(0, 0, 6000, 3000);
            fill(view);
            QTreeWidget* tree = view.tree();
            const std::vector<QRect> before = RowRects(tree);
            for (const QRect& r : before)
                EXPECT_GE(r.height(), images.ImageHeight()) << "room for a picture before any shows";
            for (const Step& s : c.steps)
                show(view, s.row, s.picture);
            EXPECT_EQ(RowRects(tree), before);
            for (const int aimed : {1, 5}) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, before[aimed - 1].center());
                EXPECT_EQ(view.SelectedItem() ? view.SelectedItem()->Index() : 0, aimed);
            }
        }
    }

    ui::ImageList images;
};

TEST_F(PictureRowsTest, ListViewRowsKeepTheirPlaces) {
    runCases<ui::ListView>(
        [&](ui::ListView& view) { // the pictures' list given once the rows are there
            view.ColumnHeaders().Add("", "Field", 3000);
            for (int i = 1; i <= RowCount; ++i)
                view.ListItems().Add("k" + QString::number(i), "Field " + QString::number(i));
            view.SetIcons(&images);
            view.SetSmallIcons(&images);
        },
        [](ui::ListView& view, int row, bool picture) {
            view.ListItems()(row).SetIcon(picture ? 1 : 0);
            view.ListItems()(row).SetSmallIcon(picture ? 1 : 0);
        });
}

TEST_F(PictureRowsTest, TreeViewRowsKeepTheirPlaces) {
    runCases<ui::TreeView>(
        [&](ui::TreeView& view) { // the pictures' list given before the rows
            view.SetImageList(&images);
            for (int i = 1; i <= RowCount; ++i)
                view.Nodes().Add("", ui::tvwLast, "k" + QString::number(i), "Node " + QString::number(i));
        },
        [](ui::TreeView& view, int row, bool picture) { view.Nodes()(row).SetImage(picture ? 1 : 0); });
}

} // namespace
