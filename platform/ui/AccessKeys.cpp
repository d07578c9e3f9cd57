#include "platform/ui/AccessKeys.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/ProgramWatch.h"
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTabBar>
#include <set>
#include <vector>

namespace ui {

namespace {

// One owner of an access key: a button, or one tab of a tab bar.
struct Owner {
    QWidget* widget;
    int tab = -1;
};

// Alt with a key that types a character, and no other modifier: how the toolkit names an underlined letter.
bool isAccessKey(const QKeyEvent& key) {
    return key.modifiers() == Qt::AltModifier && IsAltCharacter(key);
}

// The window the keys are typed in: the program's active window, or the frame's active child. The toolkit
// would let every window that stands in the frame's top-level window share its menu bar's letters.
Form* keyWindow() {
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    if (MdiFrame* frame = MainFrame(); frame && frame->MainWindow() == active)
        return frame->ActiveChild();
    auto* form = qobject_cast<Form*>(active);
    return form && form->IsLoaded() ? form : nullptr;
}

bool ownsKey(const QString& caption, const QKeySequence& key) {
    return caption.contains(QLatin1Char('&')) && QKeySequence::mnemonic(caption) == key;
}

// The buttons and tabs of the window that the user can see and use and whose caption underlines the key,
// in the order Tab visits them. Those of a hidden page, and those of the windows behind, own no key.
std::vector<Owner> ownersIn(const Form& window, const QKeySequence& key) {
    std::vector<Owner> owners;
    // The chain runs through every widget of the outer window, this window's among them, and back here.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (!window.isAncestorOf(w) || !w->isVisible() || !w->isEnabled())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (ownsKey(button->text(), key))
                owners.push_back({w});
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabEnabled(i) && bar->isTabVisible(i) && ownsKey(bar->tabText(i), key))
                    owners.push_back({w, i});
        }
    }
    return owners;
}

// Pressing the key's one owner does what a click on it does: the toolkit presses a button as it does for
// its access key (an option or check box takes the focus with it), and chooses a tab.
void press(const Owner& owner) {
    if (owner.tab >= 0)
        static_cast<QTabBar*>(owner.widget)->setCurrentIndex(owner.tab);
    else
        static_cast<QAbstractButton*>(owner.widget)->animateClick();
}

// Of several owners, the one after the owner with the focus takes it (the first when none has it), and
// nothing is pressed: a tab's bar takes the focus and keeps its chosen tab.
void focusNext(const std::vector<Owner>& owners) {
    size_t next = 0;
    for (size_t i = 0; i < owners.size(); ++i)
        if (owners[i].widget == QApplication::focusWidget())
            next = (i + 1) % owners.size();
    QWidget* owner = owners[next].widget;
    owner->setFocus(Qt::ShortcutFocusReason);
    owner->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

// The key is claimed before the toolkit looks for shortcuts (which would hand an ambiguous letter to a
// button and the menu bar in turn), and acted on when it is pressed; a held key presses once. A letter that
// no control claims is left to the toolkit's shortcuts: the frame's menu titles, and the buttons and labels
// of its own dialogs (the file dialog's, a message box's). One that none of them takes either reaches a
// box, which would type it: it does nothing there, and neither does its release.
class AccessKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease)
            return swallowedRelease(*static_cast<QKeyEvent*>(e));
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (!key->isAutoRepeat())
            swallowed_.erase(key->key()); // pressed again: a release that never came here is forgotten
        // An open menu takes its letters itself, and so does a menu bar that the keyboard is moving in.
        if (!IsAltCharacter(*key) || QApplication::activePopupWidget() ||
            qobject_cast<QMenuBar*>(QApplication::focusWidget()))
            return false;
        const std::vector<Owner> owners = ownersOf(*key);
        if (owners.empty() && e->type() == QEvent::ShortcutOverride)
            return false; // a menu title's, or a toolkit dialog's own
        e->accept();
        if (owners.empty())
            swallowed_.insert(key->key());
        else if (e->type() == QEvent::KeyPress && !key->isAutoRepeat())
            Guard([&] { owners.size() == 1 ? press(owners.front()) : focusNext(owners); });
        return true;
    }

private:
    static std::vector<Owner> ownersOf(const QKeyEvent& key) {
        const Form* window = keyWindow();
        if (!window || !isAccessKey(key))
            return {};
        return ownersIn(*window, QKeySequence(key.keyCombination()));
    }

    bool swallowedRelease(QKeyEvent& key) {
        if (key.isAutoRepeat() || swallowed_.erase(key.key()) == 0)
            return false;
        key.accept();
        return true;
    }

    std::set<int> swallowed_; // the keys whose press typed nothing, until they are let go
};

} // namespace

void WatchAccessKeys() {
    WatchProgram<AccessKeys>();
}

} // namespace ui
