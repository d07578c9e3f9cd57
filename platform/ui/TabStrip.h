#pragma once
// The tab strip: tabs with Key, Caption, ToolTipText and Tag in Tabs(); SelectedItem is the chosen tab.
// A tab chosen by the user first raises BeforeClick(Cancel), during which SelectedItem is still the
// old tab; a Cancel other than 0 keeps the old tab, otherwise Click follows. Code choosing a tab
// (SetSelectedItem, Tab::SetSelected) runs Click.
#include "platform/ui/Control.h"
#include "platform/ui/KeyedCollection.h"

class QTabBar;

namespace ui {

class TabStrip;

class Tab {
public:
    const QString& Key() const { return key_; }
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    const QString& ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& text);
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    // 1-based position.
    int Index() const;
    bool Selected() const;
    void SetSelected(bool selected);

    Tab(TabStrip& strip, const QString& key, const QString& caption);

private:
    TabStrip& strip_;
    QString key_;
    QString caption_;
    QString toolTip_;
    QString tag_;
};

class TabCollection : public KeyedCollection<Tab> {
public:
    explicit TabCollection(TabStrip& strip) : strip_(strip) {}
    // Adds a tab at the 1-based position `index` (0: at the end).
    Tab& Add(const QString& key = QString(), const QString& caption = QString(), int index = 0);
    void Remove(int index);
    void Remove(const QString& key);
    void Clear();

private:
    void remove(Tab& tab);

    TabStrip& strip_;
};

class TabStrip : public Control {
public:
    explicit TabStrip(QWidget* parent);

    TabCollection& Tabs() { return tabs_; }
    const TabCollection& Tabs() const { return tabs_; }
    // The chosen tab; nullptr when there are no tabs.
    Tab* SelectedItem() const;
    void SetSelectedItem(Tab& tab);

    // The area below the tabs, in twips in the strip's container (where the controls over it sit).
    double ClientLeft() const;
    double ClientTop() const;
    double ClientWidth() const;
    double ClientHeight() const;

    std::function<void(int& Cancel)> BeforeClick;
    std::function<void()> Click;

    QTabBar* tabBar() const;

private:
    friend class Tab;
    friend class TabCollection;
    void userChose(int position);
    void syncChoice();

    TabCollection tabs_;
    int chosen_ = -1; // 0-based position of the chosen tab
};

} // namespace ui
