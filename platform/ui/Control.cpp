#include "platform/ui/Control.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Look.h"
#include "platform/ui/MouseMoves.h"
#include "platform/ui/Twips.h"
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The window a control stands in; nullptr for one outside any window.
const Form* formOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* form = qobject_cast<const Form*>(w))
            return form;
    return nullptr;
}

// Qt has already made the new focus widget current when the old one hears of its loss. Focus that
// moves into another window (another MDI child brought to the front) is a switch of windows, like an
// activation: the control keeps its focus state for when its window is back in front.
bool movesToAnotherForm(const Form* form) {
    const QWidget* next = QApplication::focusWidget();
    return form && next && formOf(next) != form;
}

const char* const kControlProperty = "solvantoControl";
const char* const kDragMime = "application/x-solvanto-control";

QSet<const Control*>& liveControls() {
    static QSet<const Control*> live;
    return live;
}

// A mouse or key event that a widget ignores travels on to its parents, which may be controls too;
// only the first control on its way raises the old event for it. On its way the event (or Qt's copy of
// it) keeps its type, time and content and reaches an ancestor of the widget that had it before.
struct EventMark {
    int type = 0;
    quint64 stamp = 0;
    QPointF globalPos;
    int keyOrButton = 0;

    EventMark() = default;
    explicit EventMark(const QEvent* e)
        : type(int(e->type())), stamp(static_cast<const QInputEvent*>(e)->timestamp()) {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            keyOrButton = static_cast<const QKeyEvent*>(e)->key();
        } else {
            const auto* me = static_cast<const QMouseEvent*>(e);
            globalPos = me->globalPosition();
            keyOrButton = int(me->button());
        }
    }
    bool operator==(const EventMark&) const = default;
};

// The last move a control raised its MouseMove for.
EventMark& takenMove() {
    static EventMark taken;
    return taken;
}

// The last input event a control took, and the part of it that took it.
struct Seen {
    EventMark mark;
    QPointer<QWidget> receiver;
};
Seen& lastSeen() {
    static Seen seen;
    return seen;
}

// Whether the event is one a control inside this receiver has taken already, travelling on to its parents
// because the control left it unhandled; from now on the event is this receiver's.
bool alreadySeen(QObject* receiver, const QEvent* e) {
    Seen& last = lastSeen();
    const EventMark mark(e);
    auto* widget = qobject_cast<QWidget*>(receiver);
    const bool travelling = mark == last.mark && widget && last.receiver && widget != last.receiver &&
                            widget->isAncestorOf(last.receiver);
    last = {mark, widget};
    return travelling;
}

// Takes an event for a control while its handlers run. A handler that lets other events through (a
// question, a dialog opened from a popup menu) lets other controls take those meanwhile: once the handlers
// are done, the event is this control's again, so that its parents know it when it travels on to them.
class Taking {
public:
    Taking(QObject* receiver, const QEvent* e) : seen_{EventMark(e), qobject_cast<QWidget*>(receiver)} {}
    ~Taking() { lastSeen() = seen_; }
    Taking(const Taking&) = delete;
    Taking& operator=(const Taking&) = delete;

private:
    Seen seen_;
};

const std::vector<QPalette::ColorRole> kForeRoles = {QPalette::WindowText, QPalette::Text,
                                                     QPalette::ButtonText};
const std::vector<QPalette::ColorRole> kBackRoles = {QPalette::Window, QPalette::Base, QPalette::Button};

// A shift key pressed on its own counts itself as held, whatever the platform reported.
int ownMask(int keyCode) {
    switch (keyCode) {
    case vbKeyShift:
        return vbShiftMask;
    case vbKeyControl:
        return vbCtrlMask;
    case vbKeyMenu:
        return vbAltMask;
    default:
        return 0;
    }
}

// A size below zero is refused, as the old controls refused it.
int sizeInPx(double twips) {
    if (twips < 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    return toPx(twips);
}

} // namespace

bool MoveTakenByControl(const QMouseEvent* e) {
    return takenMove() == EventMark(e);
}

Control::Control(QWidget* widget, QWidget* parent, uint32_t defaultFore, uint32_t defaultBack,
                 bool fillsBackground)
    : widget_(widget), foreColor_(defaultFore), backColor_(defaultBack), fillsBackground_(fillsBackground) {
    liveControls().insert(this);
    widget->setProperty(kControlProperty, QVariant::fromValue(quintptr(this)));
    if (parent) {
        widget->setParent(parent);
        widget->setVisible(true);
    }
    watch(widget, true);
    if (QWidget* proxy = widget->focusProxy())
        watch(proxy, true); // the part that really takes the focus (a calendar's day grid, ...)
}

Control::~Control() {
    liveControls().remove(this);
    delete widget_.data();
}

void Control::SetName(const QString& name) {
    name_ = name;
    widget_->setObjectName(name);
}

double Control::Left() const {
    return toTwips(widget_->x());
}
double Control::Top() const {
    return toTwips(widget_->y());
}
double Control::Width() const {
    return toTwips(widget_->width());
}
double Control::Height() const {
    return toTwips(widget_->height());
}
void Control::SetLeft(double twips) {
    widget_->move(toPx(twips), widget_->y());
}
void Control::SetTop(double twips) {
    widget_->move(widget_->x(), toPx(twips));
}
void Control::SetWidth(double twips) {
    widget_->resize(sizeInPx(twips), widget_->height());
}
void Control::SetHeight(double twips) {
    widget_->resize(widget_->width(), sizeInPx(twips));
}

void Control::Move(double left, std::optional<double> top, std::optional<double> width,
                   std::optional<double> height) {
    const QRect g = widget_->geometry();
    const int w = width ? sizeInPx(*width) : g.width();
    const int h = height ? sizeInPx(*height) : g.height();
    widget_->setGeometry(toPx(left), top ? toPx(*top) : g.y(), w, h);
}

bool Control::Visible() const {
    return !widget_->isHidden();
}
void Control::SetVisible(bool visible) {
    widget_->setVisible(visible);
}
bool Control::Enabled() const {
    return !widget_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}

QString Control::ToolTipText() const {
    return widget_->toolTip();
}
void Control::SetToolTipText(const QString& text) {
    widget_->setToolTip(text);
}

// The focus cannot go to a control that is hidden (or in a hidden container) or disabled: error 5.
void Control::SetFocus() {
    if (!widget_->isEnabled() || !widget_->isVisibleTo(widget_->window()))
        platform::Raise(platform::err::InvalidProcedureCall);
    for (QWidget* w = widget_->parentWidget(); w; w = w->parentWidget())
        if (auto* form = qobject_cast<Form*>(w)) {
            form->FocusControl(*widget_);
            return;
        }
    widget_->setFocus(Qt::OtherFocusReason);
}

void Control::ZOrder(int position) {
    if (position == 0)
        widget_->raise();
    else
        widget_->lower();
}

void Control::Refresh() {
    widget_->repaint();
}

QFont Control::Font() const {
    return widget_->font();
}
void Control::SetFont(const QFont& font) {
    widget_->setFont(InstalledFont(font));
}

void Control::SetFontName(const QString& name) {
    QFont f = Font();
    f.setFamily(name);
    SetFont(f);
}

void Control::SetFontSize(double points) {
    if (points <= 0)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    QFont f = Font();
    f.setPointSizeF(points);
    SetFont(f);
}

void Control::SetFontBold(bool bold) {
    QFont f = Font();
    f.setBold(bold);
    SetFont(f);
}

void Control::SetFontItalic(bool italic) {
    QFont f = Font();
    f.setItalic(italic);
    SetFont(f);
}

void Control::SetForeColor(uint32_t color) {
    applyColor(color, kForeRoles, false);
    foreColor_ = color;
}

void Control::SetBackColor(uint32_t color) {
    applyColor(color, kBackRoles, fillsBackground_);
    backColor_ = color;
}

// Disabled controls keep the grey of the platform, as the old ones did.
void Control::applyColor(uint32_t color, const std::vector<QPalette::ColorRole>& roles, bool fill) {
    const QColor c = ColorFromOle(color);
    QPalette p = widget_->palette();
    for (QPalette::ColorRole role : roles) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
    }
    widget_->setPalette(p);
    if (fill)
        widget_->setAutoFillBackground(true);
}

QMimeData* Control::dragData() const {
    auto* data = new QMimeData;
    data->setData(kDragMime, QByteArray::number(quintptr(this)));
    return data;
}

namespace {
std::function<void(Control&)>& dragStarter() {
    static std::function<void(Control&)> starter;
    return starter;
}
} // namespace

void SetDragStarter(std::function<void(Control& source)> starter) {
    dragStarter() = std::move(starter);
}

void Control::Drag() {
    if (dragStarter()) {
        dragStarter()(*this);
        return;
    }
    auto* drag = new QDrag(widget_);
    drag->setMimeData(dragData());
    if (!dragIcon_.isNull())
        drag->setPixmap(dragIcon_);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void Control::watch(QWidget* part, bool keys) {
    part->installEventFilter(this);
    part->setMouseTracking(true);
    part->setAcceptDrops(true);
    if (keys)
        keyParts_.push_back(part);
}

void Control::userEvent(const std::function<void()>& handler) {
    HandlerScope scope;
    platform::Step(handler);
}

void Control::raiseClicks(QObject* part, QEvent* e, const std::function<void()>& click,
                          const std::function<void()>& dblClick) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton)
        return;
    if (e->type() == QEvent::MouseButtonDblClick && dblClick)
        userEvent(dblClick);
    const QPoint at = static_cast<QWidget*>(part)->mapTo(widget_, me->position().toPoint());
    if (e->type() == QEvent::MouseButtonRelease && click && widget_->rect().contains(at))
        userEvent(click);
}

bool Control::mouseEvent(QObject*, QEvent*) {
    return false;
}
bool Control::keyAfterEvents(QObject*, QKeyEvent*) {
    return false;
}

bool Control::isKeyTarget(QObject* part) const {
    return std::find(keyParts_.begin(), keyParts_.end(), part) != keyParts_.end();
}

bool Control::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return handleMouse(watched, e);
    case QEvent::KeyPress:
        return isKeyTarget(watched) && handleKeyPress(watched, static_cast<QKeyEvent*>(e));
    case QEvent::KeyRelease:
        return isKeyTarget(watched) && handleKeyRelease(watched, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return (watched == widget_ || watched == widget_->focusProxy()) && handleFocus(watched, e);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return handleDrag(watched, e);
    default:
        return false;
    }
}

QPointF Control::twipsIn(QObject* part, const QPointF& pos) const {
    const QPoint p = static_cast<QWidget*>(part)->mapTo(widget_, pos.toPoint());
    return QPointF(ui::toTwips(p.x()), ui::toTwips(p.y()));
}

bool Control::handleMouse(QObject* part, QEvent* e) {
    if (alreadySeen(part, e))
        return false;
    const Taking taking(part, e);
    auto* me = static_cast<QMouseEvent*>(e);
    const QPointF at = twipsIn(part, me->position());
    const int shift = ShiftOf(me->modifiers());
    const float x = float(at.x()), y = float(at.y());
    const auto raise = [&](const auto& handler, int button) {
        if (handler)
            userEvent([&] { handler(button, shift, x, y); });
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        raise(MouseDown, ButtonsOf(me->button()));
        break;
    case QEvent::MouseButtonRelease:
        raise(MouseUp, ButtonsOf(me->button()));
        break;
    default:
        raise(MouseMove, ButtonsOf(me->buttons()));
        if (MouseMove)
            takenMove() = EventMark(e);
        break;
    }
    if (e->type() == QEvent::MouseButtonPress && keptSelStart_ >= 0)
        return pressKeepingSelection(part, e);
    return mouseEvent(part, e);
}

// The text field of a text box or of a combo box that has one.
QLineEdit* Control::editField() const {
    if (auto* combo = qobject_cast<QComboBox*>(widget_))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(widget_);
}

bool Control::pressKeepingSelection(QObject* part, QEvent* e) {
    const int start = std::exchange(keptSelStart_, -1);
    QLineEdit* edit = editField();
    if (part != edit)
        return mouseEvent(part, e);
    part->event(e);
    edit->setSelection(start, keptSelLength_);
    return true;
}

bool Control::handleKeyPress(QObject* part, QKeyEvent* e) {
    if (retyping_ || alreadySeen(part, e))
        return false;
    const Taking taking(part, e);
    if (KeyDown) {
        int code = KeyCodeOf(*e);
        if (code != 0 && code != vbKeyTab) {
            const int shift = ShiftOf(e->modifiers()) | ownMask(code);
            userEvent([&] { KeyDown(code, shift); });
            if (code == 0)
                return true;
        }
    }
    const int ascii = KeyAsciiOf(*e);
    if (KeyPress && ascii != 0) {
        int changed = ascii;
        userEvent([&] { KeyPress(changed); });
        if (changed == 0)
            return true;
        if (changed != ascii) {
            retype(part, *e, changed);
            return true;
        }
    }
    return keyAfterEvents(part, e);
}

// Delivers the character a KeyPress handler chose in place of the typed one.
void Control::retype(QObject* part, const QKeyEvent& original, int keyAscii) {
    QKeyEvent replacement(QEvent::KeyPress, original.key(), original.modifiers() & Qt::ShiftModifier,
                          QString(QChar(keyAscii)));
    retyping_ = true;
    QCoreApplication::sendEvent(part, &replacement);
    retyping_ = false;
}

bool Control::handleKeyRelease(QObject* part, QKeyEvent* e) {
    if (retyping_ || !KeyUp || alreadySeen(part, e))
        return false;
    const Taking taking(part, e);
    int code = KeyCodeOf(*e);
    if (code == 0 || code == vbKeyTab)
        return false;
    userEvent([&] { KeyUp(code, ShiftOf(e->modifiers())); });
    return code == 0;
}

// The old controls raised GotFocus and LostFocus only when the focus moved between controls: opening a
// drop-down list or switching to another window raised nothing. The widget handles the focus change
// first, so that a handler's selection or caret is what stays.
bool Control::handleFocus(QObject* part, QEvent* e) {
    auto* fe = static_cast<QFocusEvent*>(e);
    static_cast<QObject*>(part)->event(e);
    if (fe->reason() == Qt::PopupFocusReason)
        return true;
    // A combo box's edit field selects its whole text when it gets the focus other than by a click, as
    // the old one did, so that typing replaces what stands there.
    if (auto* combo = qobject_cast<QComboBox*>(widget_);
        combo && combo->lineEdit() && e->type() == QEvent::FocusIn && fe->reason() != Qt::MouseFocusReason)
        combo->lineEdit()->selectAll();
    // Focus that Qt moves while a window changes state raises nothing either, nor does focus in a
    // window that is not loaded (being built, or closed and being taken apart): its handlers could
    // reach controls that are gone.
    const Form* form = formOf(widget_);
    const bool raise = !form || (form->IsLoaded() && !form->StateChanging());
    if (e->type() == QEvent::FocusIn) {
        if (!hasFocus_) {
            hasFocus_ = true;
            if (GotFocus && raise)
                userEvent(GotFocus);
            QLineEdit* edit = editField();
            const bool keep = fe->reason() == Qt::MouseFocusReason && edit && edit->hasSelectedText();
            keptSelStart_ = keep ? edit->selectionStart() : -1;
            keptSelLength_ = keep ? edit->selectionLength() : 0;
        }
    } else if (fe->reason() != Qt::ActiveWindowFocusReason && !movesToAnotherForm(form) && hasFocus_) {
        hasFocus_ = false;
        if (LostFocus && raise)
            userEvent(LostFocus);
    }
    return true;
}

bool Control::handleDrag(QObject* part, QEvent* e) {
    auto* de = static_cast<QDropEvent*>(e);
    const QMimeData* data = de->mimeData();
    const bool ours = data->hasFormat(kDragMime) && DragDrop;
    const bool files = data->hasUrls() && oleDropMode_ == 1 && OLEDragDrop;
    if (!ours && !files)
        return false;
    de->acceptProposedAction();
    if (e->type() != QEvent::Drop)
        return true;
    const QPointF at = twipsIn(part, de->position());
    const float x = float(at.x()), y = float(at.y());
    if (ours) {
        auto* source = reinterpret_cast<Control*>(data->data(kDragMime).toULongLong());
        if (liveControls().contains(source))
            userEvent([&] { DragDrop(*source, x, y); });
        return true;
    }
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    const int button = ButtonsOf(de->buttons()), shift = ShiftOf(de->modifiers());
    userEvent([&] { OLEDragDrop(paths, button, shift, x, y); });
    return true;
}

Control* ControlOf(const QWidget* widget) {
    if (!widget)
        return nullptr;
    const QVariant v = widget->property(kControlProperty);
    if (!v.isValid())
        return nullptr;
    auto* c = reinterpret_cast<Control*>(v.value<quintptr>());
    return liveControls().contains(c) ? c : nullptr;
}

QWidget* WindowOf(const QWidget* widget) {
    if (const Form* form = formOf(widget))
        return const_cast<Form*>(form);
    return widget ? widget->window() : nullptr;
}

std::vector<Control*> ControlsIn(const QWidget* container) {
    std::vector<Control*> result;
    for (const QWidget* w : container->findChildren<QWidget*>()) {
        if (Control* c = ControlOf(w))
            result.push_back(c);
    }
    return result;
}

} // namespace ui
