/*
 * Wraps Qt's actions and menus: each Menu owns one QAction and gets a QMenu once it has an entry
 * or a window list. A choice arrives as the action's triggered signal, or as a key press that
 * ForKey matches to an entry, and ends in DoClick, which runs Click if the entry is enabled and
 * visible. While PopupMenu is waiting, a shared depth count holds the signal's Click back, and the
 * entry the popup returns is clicked afterwards. Parents and entries hold plain pointers to each
 * other, which the destructor unlinks.
 */
#include "platform/ui/Menu.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/MenuKeys.h"
#include "platform/ui/Modal.h"
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <utility>

namespace ui {

namespace {
// While a popup menu is up, the chosen entry's Click runs once the popup has returned.
int popupDepth = 0;

// The entries that have a shortcut.
std::vector<Menu*>& shortcutEntries() {
    static std::vector<Menu*> entries;
    return entries;
}
} // namespace

Menu::Menu(const QString& name, const QString& caption, Menu* parent, int index)
    : name_(name), index_(index), parent_(parent), action_(new QAction(this)) {
    SetCaption(caption);
    connect(action_, &QAction::triggered, this, &Menu::onTriggered);
}

Menu::Menu(Form& owner, const QString& name, const QString& caption) : Menu(name, caption, nullptr, -1) {
    bar_ = owner.MenuBar();
    bar_->addAction(action_);
}

Menu::Menu(Menu& parent, const QString& name, const QString& caption, const QKeySequence& shortcut, int index)
    : Menu(name, caption, &parent, index) {
    action_->setShortcut(shortcut);
    parent.ensureSubmenu().addAction(action_);
    parent.entries_.push_back(this);
    if (!shortcut.isEmpty()) {
        shortcutEntries().push_back(this);
        WatchMenuKeys();
    }
}

Menu::~Menu() {
    std::erase(shortcutEntries(), this);
    if (parent_)
        std::erase(parent_->entries_, this);
    // Entries are not owned here and may outlive this menu; with parent_ cleared, their
    // destructors leave the destroyed entries_ alone.
    for (Menu* entry : entries_)
        entry->parent_ = nullptr;
    // submenu_ is destroyed before the base class deletes the action, so the action lets go of it
    // first.
    action_->setMenu<QMenu*>(nullptr);
}

Menu* Menu::Of(QAction* action) {
    // Window list entries are children of the QMenu, not of a Menu, so they give nullptr here.
    return action ? qobject_cast<Menu*>(action->parent()) : nullptr;
}

QMenu& Menu::ensureSubmenu() {
    if (!submenu_) {
        submenu_ = std::make_unique<QMenu>();
        submenu_->setTitle(action_->text());
        action_->setMenu(submenu_.get());
        connect(submenu_.get(), &QMenu::aboutToShow, this, &Menu::onOpening);
    }
    return *submenu_;
}

QString Menu::Caption() const {
    return action_->isSeparator() ? QStringLiteral("-") : action_->text();
}

void Menu::SetCaption(const QString& caption) {
    // A separator carries no text: some styles draw a separator's text beside its line.
    const bool separator = caption == QLatin1String("-");
    action_->setSeparator(separator);
    action_->setText(separator ? QString() : caption);
    if (submenu_)
        submenu_->setTitle(caption);
}

// A checked entry shows its mark; choosing it leaves the mark to the program, as the old menus did.
void Menu::SetChecked(bool checked) {
    checked_ = checked;
    action_->setCheckable(true);
    action_->setChecked(checked);
}

bool Menu::Enabled() const {
    return action_->isEnabled();
}
void Menu::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}

void Menu::SetVisible(bool visible) {
    visible_ = visible;
    action_->setVisible(visible);
}

QKeySequence Menu::Shortcut() const {
    return action_->shortcut();
}

Menu* Menu::ForKey(const QWidget& window, const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    for (Menu* entry : shortcutEntries()) {
        if (!entry->visible_ || entry->Shortcut() != pressed)
            continue;
        // An entry of a greyed menu is greyed too, as the user sees it.
        const Menu* top = entry;
        bool enabled = entry->Enabled();
        // Climbs to the top-level menu, gathering the enabled state: in File > Export > Text, a
        // disabled Export rules Text out.
        for (; top->parent_; top = top->parent_)
            enabled = enabled && top->parent_->Enabled();
        if (enabled && top->bar_ && top->bar_->window() == &window)
            return entry;
    }
    return nullptr;
}

void Menu::DoClick() {
    if (Enabled() && visible_ && Click)
        Click();
}

void Menu::onTriggered() {
    // Qt has already toggled a checkable action by now, so the stored state is put back before
    // Click can run.
    action_->setChecked(checked_);
    if (popupDepth == 0)
        Guard([this] { DoClick(); });
}

void Menu::onOpening() {
    // The list is rebuilt even while a popup is up, when the Click of an opening menu is left out.
    if (windowListFrame_)
        RefreshWindowList();
    if (popupDepth == 0)
        Guard([this] {
            if (Click)
                Click();
        });
}

void Menu::PopupMenu(Menu* defaultEntry) {
    if (!submenu_)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    ++popupDepth;
    Menu* chosen = nullptr;
    try {
        chosen = Modal().Popup(*this, defaultEntry);
    } catch (...) {
        --popupDepth;
        throw;
    }
    // The count must be down before the Click below, since that may open a window whose own menus
    // need their Clicks.
    --popupDepth;
    if (chosen)
        chosen->DoClick();
}

void Menu::SetWindowList(MdiFrame& frame) {
    windowListFrame_ = &frame;
    ensureSubmenu();
}

QStringList Menu::RefreshWindowList() {
    // Deleting a QAction also takes it out of the menu, so the old separator and entries go before
    // new ones are added.
    for (QAction* a : windowList_)
        delete a;
    windowList_.clear();
    QStringList captions;
    if (!windowListFrame_)
        return captions;
    for (Form* child : windowListFrame_->Children()) {
        if (!child->Visible())
            continue;
        if (windowList_.empty())
            windowList_.push_back(submenu_->addSeparator());
        // Hidden children take no number: with the second of three hidden, the captions start with
        // "&1" and "&2".
        captions << QStringLiteral("&%1 %2").arg(captions.size() + 1).arg(child->Caption());
        QAction* entry = submenu_->addAction(captions.back());
        entry->setCheckable(true);
        entry->setChecked(child == windowListFrame_->ActiveChild());
        // The entry stays until the next rebuild, and the child may be deleted before that, hence
        // the guarded pointer.
        QPointer<Form> target(child);
        connect(entry, &QAction::triggered, entry, [target] {
            if (target && target->IsLoaded())
                Guard([&] { target->Show(); });
        });
        windowList_.push_back(entry);
    }
    return captions;
}

MenuArray::MenuArray(Menu& parent, const QString& name, const QStringList& captions) {
    for (int i = 0; i < captions.size(); ++i) {
        items_.push_back(std::make_unique<Menu>(parent, name, captions[i], QKeySequence(), i));
        // Click is read when the entry is chosen, so it can be assigned after construction. The
        // lambda holds the array's address, so the array must stay where it is.
        items_.back()->Click = [this, i] {
            if (Click)
                Click(i);
        };
    }
}

Menu& MenuArray::operator[](int index) {
    return const_cast<Menu&>(std::as_const(*this)[index]);
}

const Menu& MenuArray::operator[](int index) const {
    if (index < 0 || index >= Count())
        RaiseControlError(ctlerr::InvalidArrayIndex);
    return *items_[size_t(index)];
}

} // namespace ui
