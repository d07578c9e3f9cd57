/*
 * Shows a row of tabs over a framed area and keeps the tab objects, the QTabBar and the chosen
 * position in step. The collection's order and the bar's order must match, since a tab finds its
 * place in the bar by its place in the collection. A user's choice arrives through the bar's
 * signal and may be cancelled; changes from code block that signal, so they never pass for a
 * click.
 */
#include "platform/ui/TabStrip.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"
#include <QFrame>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

namespace ui {

namespace {

// The strip: the tabs along the top edge over a framed client area.
class StripWidget : public QWidget {
public:
    StripWidget() : bar(new QTabBar(this)), panel(new QFrame(this)) {
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        bar->setDrawBase(false);
        bar->setExpanding(false);
    }
    QTabBar* bar;
    QFrame* panel;

protected:
    void resizeEvent(QResizeEvent* e) override {
        const int h = bar->sizeHint().height();
        bar->setGeometry(0, 0, e->size().width(), h);
        panel->setGeometry(0, h, e->size().width(), std::max(0, e->size().height() - h));
    }
};

// The constructor gives the control a StripWidget, which makes the static cast valid; const
// methods need the const_cast to reach the bar.
StripWidget* stripOf(const QWidget* w) {
    return static_cast<StripWidget*>(const_cast<QWidget*>(w));
}

} // namespace

Tab::Tab(TabStrip& strip, const QString& key, const QString& caption)
    : strip_(strip), key_(key), caption_(caption) {}

int Tab::Index() const {
    return strip_.Tabs().IndexOf(this);
}

void Tab::SetCaption(const QString& caption) {
    caption_ = caption;
    strip_.tabBar()->setTabText(Index() - 1, caption);
}

void Tab::SetToolTipText(const QString& text) {
    toolTip_ = text;
    strip_.tabBar()->setTabToolTip(Index() - 1, text);
}

bool Tab::Selected() const {
    return strip_.SelectedItem() == this;
}

void Tab::SetSelected(bool selected) {
    if (selected)
        strip_.SetSelectedItem(*this);
}

Tab& TabCollection::Add(const QString& key, const QString& caption, int index) {
    if (index < 0 || index > Count() + 1)
        RaiseControlError(ctlerr::IndexOutOfBounds);
    // From 1-based to the bar's 0-based position: with three tabs, index 2 gives 1, while 0 and 4
    // both give 3, the end.
    const int pos = index == 0 ? Count() : index - 1;
    Tab& tab = insert(pos, std::make_unique<Tab>(strip_, key, caption), key);
    {
        // Inserting the first tab makes it current; unblocked, that would run BeforeClick and
        // Click.
        const QSignalBlocker block(strip_.tabBar());
        strip_.tabBar()->insertTab(pos, caption);
    }
    strip_.syncChoice();
    return tab;
}

void TabCollection::Remove(int index) {
    remove((*this)(index));
}
void TabCollection::Remove(const QString& key) {
    remove((*this)(key));
}

void TabCollection::remove(Tab& tab) {
    // Read first, because the position can't be looked up once the tab has left the collection.
    const int pos = tab.Index() - 1;
    take(tab, tab.Key());
    {
        const QSignalBlocker block(strip_.tabBar());
        strip_.tabBar()->removeTab(pos);
    }
    strip_.syncChoice();
}

void TabCollection::Clear() {
    clearAll();
    const QSignalBlocker block(strip_.tabBar());
    while (strip_.tabBar()->count() > 0)
        strip_.tabBar()->removeTab(0);
    strip_.chosen_ = -1;
}

TabStrip::TabStrip(QWidget* parent)
    : Control(new StripWidget, parent, vbButtonText, vbButtonFace), tabs_(*this) {
    watch(tabBar(), true);
    connect(tabBar(), &QTabBar::currentChanged, this, [this](int position) { userChose(position); });
}

QTabBar* TabStrip::tabBar() const {
    return stripOf(widget())->bar;
}

// Qt moves its own choice when tabs come and go; that is no click.
void TabStrip::syncChoice() {
    // If position 1 is chosen and a tab is inserted before it, the bar's current index becomes 2
    // and chosen_ follows.
    chosen_ = tabBar()->currentIndex();
}

Tab* TabStrip::SelectedItem() const {
    return chosen_ >= 0 ? &tabs_(chosen_ + 1) : nullptr;
}

void TabStrip::SetSelectedItem(Tab& tab) {
    const int pos = tab.Index() - 1;
    if (pos < 0)
        RaiseControlError(ctlerr::ElementNotFound);
    // Set before Click runs, so the handler already sees the new tab as SelectedItem.
    chosen_ = pos;
    {
        const QSignalBlocker block(tabBar());
        tabBar()->setCurrentIndex(pos);
    }
    if (Click)
        Click();
}

void TabStrip::userChose(int position) {
    if (position == chosen_ || position < 0)
        return;
    int cancel = 0;
    if (BeforeClick)
        userEvent([&] { BeforeClick(cancel); });
    if (cancel != 0) {
        // The bar has already moved to the new tab, so a cancelled choice must be put back;
        // chosen_ still holds the old position.
        const QSignalBlocker block(tabBar());
        tabBar()->setCurrentIndex(chosen_);
        return;
    }
    chosen_ = position;
    if (Click)
        userEvent(Click);
}

double TabStrip::ClientLeft() const {
    return Left();
}
double TabStrip::ClientTop() const {
    // Uses the same height hint as resizeEvent, so the result meets the top of the frame.
    return Top() + toTwips(tabBar()->sizeHint().height());
}
double TabStrip::ClientWidth() const {
    return Width();
}
double TabStrip::ClientHeight() const {
    return std::max(0.0, Height() - toTwips(tabBar()->sizeHint().height()));
}

} // namespace ui
