#include "platform/ui/HeldKeys.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ProgramWatch.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

bool isEnterOrSpace(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
}

bool actsOnce(const QKeyEvent& key) {
    return IsAltCharacter(key) || key.key() == Qt::Key_Escape || isEnterOrSpace(key);
}

bool isBox(const QObject* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

bool isModifier(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

class HeldKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress &&
            e->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (isModifier(*key))
            return false;
        const bool repeat = isRepeat(*key);
        // A window of the display hands its keys on to the widget with the focus.
        QObject* at = watched->isWidgetType() ? watched : QApplication::focusObject();
        if (!repeat) {
            // A key goes to the focus first, and to the windows around it only where that leaves it.
            if (e->type() != QEvent::KeyRelease && at == QApplication::focusObject())
                firstPress_ = {key->key(), at, actsOnce(*key)};
            return false;
        }
        // A letter held with Alt stays an access key's repeat once Alt is let go before it.
        const bool heldToAct = key->key() == firstPress_.key && firstPress_.acts;
        if (!actsOnce(*key) && !heldToAct)
            return false;
        if (isEnterOrSpace(*key) && heldToAct && at == firstPress_.at && isBox(at))
            return false;
        e->accept(); // a shortcut is not looked for, and the key goes no further
        return true;
    }

private:
    // The display marks its repeats; on a busy machine one may come in unmarked, as the key let go and
    // pressed again. Those two then come at the same moment of the display's clock, which no fingers do.
    bool isRepeat(const QKeyEvent& key) {
        if (key.isAutoRepeat())
            return true;
        if (key.type() == QEvent::KeyRelease) {
            lastRelease_ = {key.key(), key.timestamp()};
            return false;
        }
        return key.timestamp() != 0 && key.key() == lastRelease_.key && key.timestamp() == lastRelease_.at;
    }

    struct Press {
        int key = 0;
        QPointer<QObject> at;
        bool acts = false;
    };
    Press firstPress_;
    struct Release {
        int key = 0;
        quint64 at = 0;
    };
    Release lastRelease_;
};

} // namespace

void WatchHeldKeys() {
    WatchProgram<HeldKeys>();
}

} // namespace ui
