#pragma once
// Menus with the old semantics: a window's menu bar holds top-level menus, each entry may hold entries
// of its own, captions carry access keys ("&File"), "-" is a separator. Checks, Enabled and Visible
// are the program's to set (choosing a checked entry does not toggle it); Click runs when the user
// chooses an entry, or opens a menu that has entries. A hidden top-level menu serves as a popup menu.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace ui {

class Form;
class MdiFrame;

class Menu : public QObject {
    Q_OBJECT
public:
    // A top-level menu on the window's menu bar.
    Menu(Form& owner, const QString& name, const QString& caption);
    // An entry of another menu, which thereby becomes a submenu; `index` >= 0 for a control array.
    Menu(Menu& parent, const QString& name, const QString& caption, const QKeySequence& shortcut = {},
         int index = -1);
    ~Menu() override;

    const QString& Name() const { return name_; }
    int Index() const { return index_; }
    Menu* Parent() const { return parent_; }
    const std::vector<Menu*>& Entries() const { return entries_; }

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    QKeySequence Shortcut() const;
    // The entry of the menus on this window's menu bar whose shortcut the key is, while it is visible and
    // enabled, and so are the menus it is in; nullptr when there is none.
    static Menu* ForKey(const QWidget& window, const QKeyEvent& key);

    std::function<void()> Click;
    // The user chooses this entry: Click runs when the entry is enabled and visible.
    void DoClick();

    // Pops this menu up at the mouse pointer; the default entry shows bold. Returns after the
    // chosen entry's Click has run.
    void PopupMenu(Menu* defaultEntry = nullptr);

    // The menu lists the frame's open child windows at its end; choosing one activates it.
    void SetWindowList(MdiFrame& frame);
    // Rebuilds that list (the menu does so whenever it opens); returns the captions listed.
    QStringList RefreshWindowList();

    QAction* Action() const { return action_; }
    QMenu* Submenu() const { return submenu_.get(); }
    // The menu entry behind a Qt action, or nullptr.
    static Menu* Of(QAction* action);

private:
    Menu(const QString& name, const QString& caption, Menu* parent, int index);
    QMenu& ensureSubmenu();
    void onTriggered();
    void onOpening();

    QString name_;
    int index_;
    Menu* parent_;
    QAction* action_;
    QPointer<QWidget> bar_; // the menu bar of a top-level menu
    std::unique_ptr<QMenu> submenu_;
    std::vector<Menu*> entries_;
    std::vector<QAction*> windowList_;
    QPointer<MdiFrame> windowListFrame_;
    bool checked_ = false;
    bool visible_ = true;
};

// A control array of menu entries (e.g. mnuViewFocusStyle(0) and (1)) with one Click taking the index.
class MenuArray {
public:
    MenuArray(Menu& parent, const QString& name, const QStringList& captions);
    Menu& operator[](int index);
    const Menu& operator[](int index) const;
    int Count() const { return int(items_.size()); }
    std::function<void(int index)> Click;

private:
    std::vector<std::unique_ptr<Menu>> items_;
};

} // namespace ui
