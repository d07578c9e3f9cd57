// Adding list view items in one batch leaves the list as adding them one by one does: the same items,
// keys, order and icons; an item refused part way raises Add's error with the items before it in.
#include "Host.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "tests/support/Errors.h"

namespace {

class ListViewBatchTest : public Host {};

struct Case {
    const char* name;
    bool sorted;
    std::vector<ui::NewListItem> batch;
    int error; // 0: none
};

// Each item as key|text|the colour of its icon's top left pixel, in list order.
QStringList items(const ui::ListView& view) {
    QStringList out;
    for (int i = 1; i <= view.ListItems().Count(); ++i) {
        const ui::ListItem& item = view.ListItems()(i);
        const QIcon icon = item.item()->icon(0);
        const QString colour = icon.isNull() ? QString() : icon.pixmap(16).toImage().pixelColor(0, 0).name();
        out << item.Key() + '|' + item.Text() + '|' + colour;
    }
    return out;
}

TEST_F(ListViewBatchTest, ABatchListsAsItemsAddedOneByOne) {
    ui::ImageList images;
    for (const auto& [key, colour] : {std::pair{"red", Qt::red}, std::pair{"blue", Qt::blue}}) {
        QPixmap picture(16, 16);
        picture.fill(colour);
        images.ListImages().Add(key, picture);
    }
    const Case cases[] = {
        {"unsorted, icons alternating",
         false,
         {{"c", "cherry", 1}, {"a", "apple", 2}, {"b", "banana", 1, 2}},
         0},
        {"sorted", true, {{"c", "cherry"}, {"a", "Apple", 2}, {"b", "banana"}}, 0},
        {"a key taken part way",
         false,
         {{"x", "one", 1}, {"k", "two"}, {"y", "three"}},
         ui::ctlerr::KeyNotUnique},
        {"a key twice in the batch",
         false,
         {{"x", "one"}, {"X", "two"}, {"y", "three"}},
         ui::ctlerr::KeyNotUnique},
        {"a picture missing part way",
         false,
         {{"x", "one", 1}, {"y", "two", 3}},
         ui::ctlerr::IndexOutOfBounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ListView single(&window), batched(&window);
        for (ui::ListView* view : {&single, &batched}) {
            view->SetIcons(&images);
            view->SetSmallIcons(&images);
            view->SetSorted(c.sorted);
            view->ListItems().Add("k", "kept", 2);
        }
        const int singleError = testsupport::ErrorNumber([&] {
            for (const ui::NewListItem& i : c.batch)
                single.ListItems().Add(i.key, i.text, i.icon, i.smallIcon);
        });
        EXPECT_EQ(testsupport::ErrorNumber([&] { batched.ListItems().AddBatch(c.batch); }), c.error);
        EXPECT_EQ(singleError, c.error);
        EXPECT_EQ(items(batched), items(single));
        EXPECT_EQ(batched.ListItems().Count(), single.ListItems().Count());
        for (int i = 1; i <= single.ListItems().Count(); ++i)
            EXPECT_EQ(batched.ListItems().Find(single.ListItems()(i).Key()), &batched.ListItems()(i));
    }
}

} // namespace
