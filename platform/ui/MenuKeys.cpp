#include "platform/ui/MenuKeys.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ProgramWatch.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace ui {

namespace {

// The clipboard's keys stay a box's own although the Edit menu shows them: the box cuts, copies and
// pastes its selection, as it always has.
bool isClipboardKey(const QKeyEvent& key) {
    return key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Copy) ||
           key.matches(QKeySequence::Paste);
}

// A shortcut that a window's menu shows runs its entry whatever control of the window has the focus.
// A box claims some keys for its editing before shortcuts are looked for (on this platform Ctrl+E takes
// a text box's caret to the end of its line); a key that an entry uses is the entry's. And where the
// toolkit's own search for the shortcut misses the entry, the key press itself runs it, so that the key
// never reaches a box as a character.
class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(e);
        if (!widget || isClipboardKey(*key))
            return false;
        const QPointer<Menu> entry = Menu::ForKey(*widget->window(), *key);
        if (!entry)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->ignore(); // not the box's: the shortcut runs
            return true;
        }
        e->accept();
        Guard([&] {
            if (entry)
                entry->DoClick();
        });
        return true;
    }
};

} // namespace

void WatchMenuKeys() {
    WatchProgram<MenuKeys>();
}

} // namespace ui
