#include "platform/ui/StatusBar.h"
#include "Host.h"
#include "platform/ui/Twips.h"
#include "tests/support/RectPrint.h"
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <memory>

namespace {

// A panel as the bar shows it, in the bar's coordinates.
struct Shown {
    QString key;
    QString text;  // the panel's Text
    QString shown; // what it draws of it
    QRect panel;
    QRect drawn; // where it draws that text (empty when it draws none)
};

std::vector<Shown> shownPanels(ui::StatusBar& bar) {
    std::vector<Shown> out;
    for (int i = 1; i <= bar.Count(); ++i) {
        ui::StatusPanel& p = bar.Panels(i);
        const QPoint at = p.label()->mapTo(bar.widget(), QPoint(0, 0));
        const QString shown = p.shownText();
        out.push_back({p.Key(), p.Text(), shown, p.label()->rect().translated(at),
                       shown.isEmpty() ? QRect() : p.shownTextRect().translated(at)});
    }
    return out;
}

// The bars of the windows: the explorer's (a spring panel, a fixed one, a picture) at the bottom of a
// child window, and the frame's (a spring panel, the key states and the clock) on a main window, each
// with texts longer than its panels.
TEST(StatusBarTest, NarrowBarsKeepEveryPanelsTextInsideItsOwnPanel) {
    struct Case {
        bool frame;
        int width;  // of the window, in pixels
        bool whole; // every text shows whole
    };
    const Case cases[] = {
        {false, 900, true}, {false, 320, false}, {false, 200, false}, {false, 40, false},
        {true, 900, true},  {true, 320, false},  {true, 200, false},  {true, 40, false},
    };
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.frame ? "frame bar, " : "explorer bar, ") + std::to_string(c.width) + " px");
        std::unique_ptr<QWidget> window =
            c.frame ? std::make_unique<QMainWindow>() : std::make_unique<QWidget>();
        ui::StatusBar bar(window.get());
        if (c.frame) {
            bar.Add("DOING", ui::sbrText, "Initializing, Please Wait...", 6000);
            bar.Add("CAPS", ui::sbrCaps, QString(), 900);
            bar.Add("NUM", ui::sbrNum, QString(), 900);
            bar.Add("SCRL", ui::sbrScrl, QString(), 900);
            bar.Add("DATE", ui::sbrDate, QString(), 1440);
            bar.Add("TIME", ui::sbrTime, QString(), 1200);
        } else {
            bar.Add("TREE", ui::sbrText, QString::fromUtf8("1234 Client(s) £12,345,678.90 Owed"), 4800);
            bar.Add("LIST", ui::sbrText, QString::fromUtf8("5678 Debt(s) £1,234,567.89 Owed"), 4800);
            bar.Add("PIC", ui::sbrText, QString(), 400).label()->setPixmap(picture);
        }
        window->resize(c.width, 200);
        window->show();
        if (!c.frame) {
            const double height = bar.widget()->sizeHint().height() * 15.0;
            bar.Move(0, ui::toTwips(window->height()) - height, ui::toTwips(c.width), height);
        }
        QApplication::processEvents();
        ASSERT_EQ(bar.widget()->width(), window->width());

        const std::vector<Shown> panels = shownPanels(bar);
        for (size_t i = 0; i < panels.size(); ++i) {
            const Shown& p = panels[i];
            SCOPED_TRACE(p.key.toStdString());
            EXPECT_TRUE(bar.widget()->rect().contains(p.panel)) << ::testing::PrintToString(p.panel);
            if (!p.drawn.isEmpty()) {
                EXPECT_TRUE(p.panel.contains(p.drawn))
                    << ::testing::PrintToString(p.drawn) << " in " << ::testing::PrintToString(p.panel);
            }
            if (c.whole) {
                EXPECT_EQ(p.shown, p.text);
            } else if (p.shown != p.text && !p.shown.isEmpty()) {
                // Cut at its end: the start of the text, then "…".
                EXPECT_TRUE(p.shown.endsWith(QChar(0x2026)) && p.text.startsWith(p.shown.chopped(1)))
                    << p.shown.toStdString();
            }
            for (size_t j = i + 1; j < panels.size(); ++j) {
                SCOPED_TRACE("next to " + panels[j].key.toStdString());
                EXPECT_FALSE(p.panel.intersects(panels[j].panel));
                EXPECT_FALSE(p.drawn.intersects(panels[j].drawn));
            }
        }
        if (!c.frame) {
            // A panel has its width while there is room; its Width stays what was set.
            EXPECT_EQ(bar.Panels("LIST").Width(), 4800);
            if (c.whole) {
                EXPECT_EQ(bar.Panels("LIST").label()->width(), 320);
                EXPECT_EQ(bar.Panels("PIC").label()->width(), 27);
            } else {
                EXPECT_NE(panels[0].shown, panels[0].text); // the squeeze did cut a text
            }
        }
    }
}

} // namespace
