#include "platform/ui/Form.h"
#include "platform/ui/AccessKeys.h"
#include "platform/ui/HeldKeys.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Look.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MouseMoves.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowFocus.h"
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cassert>

namespace ui {

// The handlers are protected; the activation bookkeeping below calls them from outside the class.
struct FormAccess {
    static void activate(Form& f) { f.runActivate(); }
    static void deactivate(Form& f) { f.Form_Deactivate(); }
    static void load(Form& f) { f.Form_Load(); }
    static void setLoaded(Form& f, bool loaded) { f.loaded_ = loaded; }
    static void setBuilt(Form& f) { f.built_ = true; }
    static void destroy(Form& f) { f.destroy(); }
    static void noteFocus(Form& f, QWidget* focus) { f.lastFocus_ = focus; }
};

namespace {

struct Entry {
    std::type_index type;
    Form* form;
};

std::vector<Entry>& registry() {
    static std::vector<Entry> r;
    return r;
}

detail::StageWatcher& stageWatcher() {
    static detail::StageWatcher watcher;
    return watcher;
}

void forget(Form* form) {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [form](const Entry& e) { return e.form == form; }), r.end());
}

// Which top-level window is active. Activation follows the program's own shows and hides, so it is
// the same under every window system; the window system's activation only adds the user's switches.
class TopActivation {
public:
    Form* current() const { return current_; }

    void activate(Form* form) {
        if (current_ == form)
            return;
        QPointer<Form> old = current_;
        current_ = form;
        history_.erase(std::remove(history_.begin(), history_.end(), form), history_.end());
        history_.push_back(form);
        if (old && old->IsLoaded())
            FormAccess::deactivate(*old);
        if (current_ == form && form->IsLoaded())
            FormAccess::activate(*form);
    }

    void hidden(Form* form) {
        history_.erase(std::remove(history_.begin(), history_.end(), form), history_.end());
        if (current_ != form)
            return;
        Form* next = nullptr;
        for (auto it = history_.rbegin(); it != history_.rend() && !next; ++it)
            if (*it && (*it)->IsLoaded() && (*it)->Visible())
                next = *it;
        if (next) {
            activate(next);
        } else {
            current_ = nullptr;
            if (form->IsLoaded())
                FormAccess::deactivate(*form);
        }
    }

    std::vector<QPointer<Form>> modal; // modal windows on screen, innermost last

private:
    QPointer<Form> current_;
    std::vector<QPointer<Form>> history_;
};

TopActivation& tops() {
    static TopActivation t;
    return t;
}

// A window that a modal dialog or box blocks takes no keys: the user who brings it to the front (a task
// bar, Alt+Tab, a click on the frame) has the dialog made the active window, with the keys.
void passToModal(QWindow* activated) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !modal->windowHandle() || activated->type() == Qt::Popup ||
        activated->type() == Qt::ToolTip)
        return;
    for (const QWindow* w = activated; w; w = w->transientParent())
        if (w == modal->windowHandle())
            return; // the dialog, or a window of its own

    QTimer::singleShot(0, modal, [modal] {
        if (modal->isVisible() && QApplication::activeModalWidget() == modal)
            modal->activateWindow();
    });
}

// On a real window system the user also switches windows; the offscreen platform delivers window
// activation late and out of order, so there only the program's own shows and hides count.
void followWindowSystem() {
    static bool connected = false;
    if (connected || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    connected = true;
    FollowWindowSystemFocus();
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* window) {
        if (!window)
            return;
        passToModal(window);
        const bool modalOpen = !tops().modal.empty();
        for (Form* f : LoadedForms()) {
            const bool blocked = modalOpen && tops().modal.back() != f;
            if (!f->MDIChild() && f->Outer()->windowHandle() == window && !blocked) {
                Guard([f] { tops().activate(f); });
                return;
            }
        }
    });
}

// Whether a move of the focus inside the window is the user's (or its code's) doing. The work area moves
// the focus on its own inside the children it activates and deactivates, and inside one whose state it
// changes (the maximised child restored as another takes its place).
bool UsersFocus(const Form& form) {
    if (!form.MDIChild())
        return true;
    const MdiFrame* frame = MainFrame();
    return frame && frame->ActiveChild() == &form && !frame->ActivatingChild() && !form.StateChanging();
}

// Which control of each window had the keyboard focus last, for when the window is activated again: the
// toolkit forgets it once the focus is in another child of the frame.
void followFocus() {
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        for (QWidget* w = now ? now->parentWidget() : nullptr; w; w = w->parentWidget())
            if (auto* form = qobject_cast<Form*>(w)) {
                if (UsersFocus(*form))
                    FormAccess::noteFocus(*form, now);
                return;
            }
    });
}

constexpr int ContentMargin = 8; // around what a window holds

// The height of the title bar the style draws for the window (a tool window's is lower).
int titleBarHeight(const QWidget& window) {
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.titleBarFlags = window.windowFlags();
    return window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window);
}

} // namespace

QWidget* Form::makeOuter(Form* form, Kind kind) {
    switch (kind) {
    case Kind::MdiChild: {
        MdiFrame* frame = MainFrame();
        if (!frame)
            throw platform::Error(formerr::NoFrame, QStringLiteral("No MDI form available to load"));
        return frame->adoptChild(*form);
    }
    case Kind::Frame: {
        auto* main = new QMainWindow;
        main->setCentralWidget(form);
        return main;
    }
    case Kind::TopLevel:
        break;
    }
    return form;
}

Form::Form(const QString& name, Kind kind) : name_(name), kind_(kind) {
    outer_ = makeOuter(this, kind);
    if (outer_ != this)
        outer_->installEventFilter(this);
}

Form::~Form() {
    forget(this);
    if (outer_ != this && outer_)
        outer_->removeEventFilter(this);
}

QString Form::Caption() const {
    return outer_->windowTitle();
}
void Form::SetCaption(const QString& caption) {
    if (kind_ == Kind::Frame) {
        assert(qobject_cast<MdiFrame*>(this));
        static_cast<MdiFrame*>(this)->ownCaption_ = caption;
    }
    outer_->setWindowTitle(caption);
}

QRect Form::outerRect() const {
    return outer_->isWindow() ? outer_->frameGeometry() : outer_->geometry();
}

double Form::Left() const {
    return toTwips(outerRect().x());
}
double Form::Top() const {
    return toTwips(outerRect().y());
}
double Form::Width() const {
    return toTwips(outerSize().width());
}
double Form::Height() const {
    return toTwips(outerSize().height());
}
// A window that is minimised or maximised stands elsewhere than where it comes back to; Qt keeps the
// placement it restores a child of the work area to for itself, so the window notes its own.
void Form::noteNormalPlacement() {
    if (!(outer_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        normalRect_ = QRect(outerRect().topLeft(), outerSize());
}

Form::Placement Form::NormalPlacement() const {
    const QRect at = normalRect_.isValid() && WindowState() != vbNormal
                         ? normalRect_
                         : QRect(outerRect().topLeft(), outerSize());
    return {toTwips(at.x()), toTwips(at.y()), toTwips(at.width()), toTwips(at.height())};
}

double Form::ScaleWidth() const {
    return toTwips(innerSize().width());
}
double Form::ScaleHeight() const {
    return toTwips(innerSize().height());
}

// The title bar and borders that a window manager draws around a window of its own. Until it has
// framed the window, and where none frames it (offscreen), they are the ones the style draws for a
// window: a title bar of its height, which takes in the top border as a sub-window's does, and borders
// of its frame width. So a size set in twips means the same before and after the first show, and in
// tests as on a desktop.
QMargins Form::windowFrame() const {
    const QRect framed = outer_->frameGeometry();
    const QRect inner = outer_->geometry();
    const QMargins told(inner.left() - framed.left(), inner.top() - framed.top(),
                        framed.right() - inner.right(), framed.bottom() - inner.bottom());
    if (told.top() > told.bottom() || (outer_->windowFlags() & Qt::FramelessWindowHint))
        return told;
    const int border = outer_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, outer_);
    return QMargins(border, titleBarHeight(*outer_), border, border);
}

// A sub-window lays its child out only when it shows; until then its inside is what the child gets.
QSize Form::innerSize() const {
    return MDIChild() && outer_->isHidden() ? outer_->contentsRect().size() : size();
}

QSize Form::outerSize() const {
    return outer_->isWindow() ? outer_->size().grownBy(windowFrame()) : outer_->size();
}

void Form::setOuterSize(const QSize& px) {
    const QSize inside = outer_->isWindow() ? px.shrunkBy(windowFrame()) : px;
    outer_->resize(inside.expandedTo(QSize(0, 0)));
}

void Form::requireNormalState() const {
    if (!outer_->isHidden() && WindowState() != vbNormal)
        throw platform::Error(formerr::NotInNormalState,
                              QStringLiteral("A form can't be moved or sized while minimized or maximized"));
}

void Form::SetLeft(double twips) {
    requireNormalState();
    outer_->move(toPx(twips), outerRect().y());
}

void Form::SetTop(double twips) {
    requireNormalState();
    outer_->move(outerRect().x(), toPx(twips));
}

// Width and Height are outer sizes; the frame around a top-level window is not the widget's own.
void Form::SetWidth(double twips) {
    requireNormalState();
    setOuterSize(QSize(toPx(twips), outerSize().height()));
    ownWidth_ = ownWidth_ || built_;
    if (!outer_->isHidden())
        KeepInsideWorkArea();
}

void Form::SetHeight(double twips) {
    requireNormalState();
    setOuterSize(QSize(outerSize().width(), toPx(twips)));
    ownHeight_ = ownHeight_ || built_;
    if (!outer_->isHidden())
        KeepInsideWorkArea();
}

int Form::WindowState() const {
    if (outer_->isHidden())
        return pendingState_;
    if (outer_->isMinimized())
        return vbMinimized;
    return outer_->isMaximized() || maximisedWithActiveChild() ? vbMaximized : vbNormal;
}

// The children of the frame share the maximised state: the work area shows only the active child
// maximised and lays the others out in their normal size behind it, yet each of them is maximised and
// comes back so.
bool Form::maximisedWithActiveChild() const {
    const MdiFrame* frame = MDIChild() ? MainFrame() : nullptr;
    const Form* active = frame ? frame->ActiveChild() : nullptr;
    return active && active != this && active->Visible() && active->outer_->isMaximized();
}

// A hidden window keeps the state until it is shown: a hidden MDI sub-window would show itself.
void Form::SetWindowState(int state) {
    if (state < vbNormal || state > vbMaximized)
        throw platform::Error(platform::err::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    pendingState_ = state;
    if (outer_->isHidden())
        return;
    // The MDI area moves the focus into the child while it shows it in its new state, and handlers
    // that run meanwhile may let queued events through: the change lasts as long as this call.
    const QScopedValueRollback<bool> setting(settingState_, true);
    if (state == vbMaximized)
        showOuter(&QWidget::showMaximized);
    else if (state == vbMinimized)
        showOuter(&QWidget::showMinimized);
    else {
        showOuter(&QWidget::showNormal);
        fitToContents();
    }
}

bool Form::Visible() const {
    return loaded_ && !outer_->isHidden();
}

void Form::requireLoaded() const {
    if (!loaded_)
        throw platform::Error(formerr::Unloaded, QStringLiteral("Object was unloaded"));
}

QSize Form::heldSize() const {
    const QRect held = childrenRect();
    return held.isEmpty() ? QSize(0, 0) : held.size() + 2 * QSize(ContentMargin, ContentMargin);
}

// Arranging the frame's children (Cascade) gives each child the size it hints.
QSize Form::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    return MDIChild() ? hint.expandedTo(heldSize()) : hint;
}

namespace {

// Brings a dialog that the window manager minimised straight back, once the state change is through;
// not one minimised with the window it belongs to, which brings it back itself.
class NeverMinimised : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::WindowStateChange || !dialog || !dialog->isMinimized() ||
            minimisedWithOwner(*dialog))
            return false;
        QTimer::singleShot(0, dialog, [dialog] {
            if (!dialog->isMinimized() || minimisedWithOwner(*dialog))
                return;
            dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
            dialog->activateWindow();
        });
        return false;
    }

private:
    // The window the dialog belongs to: its parent's, or the one the window manager keeps it over.
    static const QWidget* ownerOf(const QWidget& dialog) {
        if (dialog.parentWidget())
            return dialog.parentWidget()->window();
        const QWindow* handle = dialog.windowHandle();
        const QWindow* owner = handle ? handle->transientParent() : nullptr;
        return owner ? QWidget::find(owner->winId()) : nullptr;
    }
    static bool minimisedWithOwner(const QWidget& dialog) {
        const QWidget* owner = ownerOf(dialog);
        return owner && owner->isMinimized();
    }
};

} // namespace

void KeepFromMinimisingAlone(QWidget& dialog) {
    static NeverMinimised neverMinimised;
    dialog.removeEventFilter(&neverMinimised);
    dialog.installEventFilter(&neverMinimised);
}

void UseDialogTitleBar(QWidget& dialog) {
    dialog.setWindowFlags(DialogTitleBar);
    KeepFromMinimisingAlone(dialog);
}

QWidget* DialogOwner(const QWidget* except) {
    const auto& modal = tops().modal;
    for (auto it = modal.rbegin(); it != modal.rend(); ++it)
        if (*it && (*it)->Visible() && (*it)->Outer() != except)
            return (*it)->Outer();
    const MdiFrame* frame = MainFrame();
    QWidget* main = frame ? frame->Outer() : nullptr;
    return main && main != except && main->isVisible() ? main : nullptr;
}

void BelongToOwner(QWidget& dialog) {
    QWidget* owner = DialogOwner(&dialog);
    if (!owner || dialog.parentWidget() || !owner->windowHandle())
        return;
    dialog.winId();
    if (QWindow* window = dialog.windowHandle())
        window->setTransientParent(owner->windowHandle());
}

void ActivateAfterModal() {
    if (QApplication::activeModalWidget())
        return; // a box of the toolkit's own still waits (a warning over a file dialog)
    QWidget* next = DialogOwner();
    if (!next)
        return;
    if (next->isMinimized())
        next->setWindowState(next->windowState() & ~Qt::WindowMinimized);
    next->raise();
    next->activateWindow();
}

// The title is drawn in the style's title-bar font, which is the window's in bold, and a window manager's
// own font may be half as wide again; beside it stand an icon and three buttons, each as wide as the
// title bar is high.
int TitleWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) * 3 / 2 + 4 * titleBarHeight(window);
}

// A window gets the size of what it holds, so that it is never a bare title bar, also when it is restored
// from maximised; a width or height that its code set once it stood (showing only part of what it
// holds) stays as set.
void Form::fitToContents() {
    // A window that centres its content may have moved it partly out of sight: its size counts too.
    const QRect held = childrenRect();
    QSize need = heldSize();
    if (!held.isEmpty())
        need = need.expandedTo(QSize(held.right(), held.bottom()) + QSize(ContentMargin, ContentMargin));
    // A title bar of its own shows the whole title beside an icon and three buttons, as window
    // managers draw them, in a font of their own that may be half as wide again as ours.
    if (outer_ == this && isWindow() && !(windowFlags() & Qt::FramelessWindowHint))
        need.setWidth(std::max(need.width(), TitleWidth(*this)));
    if (ownWidth_)
        need.setWidth(0);
    if (ownHeight_)
        need.setHeight(0);
    const QSize inner = innerSize();
    if (inner.width() >= need.width() && inner.height() >= need.height())
        return;
    const QSize grown = inner.expandedTo(need);
    if (outer_ != this) {
        outer_->resize(grown + (outer_->size() - inner).expandedTo(QSize(0, 0)));
        return;
    }
    // A window that its load placed, mostly centred on the screen or on the frame, grows about its middle
    // as far as the screen's corner lets it.
    if (isHidden() && testAttribute(Qt::WA_Moved)) {
        const QPoint corner = screen() ? screen()->geometry().topLeft() : QPoint();
        const QPoint middle =
            pos() - QPoint(grown.width() - inner.width(), grown.height() - inner.height()) / 2;
        move(QPoint(std::max(middle.x(), corner.x()), std::max(middle.y(), corner.y())));
    }
    resize(grown);
}

// A child placed partly beyond the work area's right or bottom edge (stored on a larger screen, or grown
// to what it holds) is moved in, as far as its left and top edges allow: its title bar and its buttons are
// where the user can reach them.
void Form::KeepInsideWorkArea() {
    const QWidget* area = MDIChild() && WindowState() == vbNormal ? outer_->parentWidget() : nullptr;
    if (!area || area->width() <= 0 || area->height() <= 0)
        return;
    const QRect at = outer_->geometry();
    const int x = std::max(0, std::min(at.x(), area->width() - at.width()));
    const int y = std::max(0, std::min(at.y(), area->height() - at.height()));
    if (x != at.x() || y != at.y())
        outer_->move(x, y);
}

void Form::SetFixedDialog() {
    fixedDialog_ = true;
    UseDialogTitleBar(*this);
}

void Form::makeVisible() {
    if (!outer_->isHidden())
        return;
    // Set aside when it was hidden; it keeps its state in pendingState_.
    if (MDIChild())
        outer_->setEnabled(true);
    fitToContents();
    UseProgramIcon();
    if (kind_ == Kind::TopLevel && windowType() != Qt::SplashScreen)
        BelongToOwner(*this);
    if (MDIChild() && pendingState_ == vbNormal)
        KeepInsideWorkArea();
    if (fixedDialog_)
        outer_->setFixedSize(outer_->size());
    if (pendingState_ == vbMaximized)
        showOuter(&QWidget::showMaximized);
    else if (pendingState_ == vbMinimized)
        showOuter(&QWidget::showMinimized);
    else
        showOuter(&QWidget::show);
}

// The work area activates a child from inside Qt's showing of it, and Qt goes on with that child once
// the activation returns; a child's activation may unload it (the import's cancelled file choice), so
// the frame activates it only once the show has returned.
void Form::showOuter(void (QWidget::*show)()) {
    MdiFrame* frame = MDIChild() ? MainFrame() : nullptr;
    if (frame)
        frame->whileShowing(*this, [&] { (outer_->*show)(); });
    else
        (outer_->*show)();
}

void Form::runActivate() {
    Form_Activate();
    if (loaded_ && stageWatcher())
        stageWatcher()(*this, detail::Stage::Activated);
}

void Form::activate() {
    if (MDIChild()) {
        if (MdiFrame* frame = MainFrame())
            frame->activateChild(*this);
    } else {
        tops().activate(this);
    }
}

void Form::Show(int modal) {
    requireLoaded();
    if (modal != vbModeless) {
        showModal();
        return;
    }
    makeVisible();
    ZOrder();
}

void Form::showModal() {
    if (!outer_->isHidden())
        throw platform::Error(formerr::AlreadyShown,
                              QStringLiteral("Form already displayed; can't show modally"));
    QPointer<Form> self(this);
    outer_->setWindowModality(Qt::ApplicationModal);
    auto& modal = tops().modal;
    modal.push_back(this);
    struct Restore {
        QPointer<Form>& self;
        std::vector<QPointer<Form>>& modal;
        ~Restore() {
            modal.erase(std::remove(modal.begin(), modal.end(), self), modal.end());
            if (self)
                self->outer_->setWindowModality(Qt::NonModal);
            ActivateAfterModal();
        }
    } restore{self, modal};
    makeVisible();
    ZOrder();
    if (self && Visible())
        Modal().ModalForm(*this);
}

void Form::Hide() {
    if (outer_->isHidden())
        return;
    pendingState_ = WindowState();
    outer_->hide();
    setAside();
}

void Form::ZOrder() {
    if (!loaded_ || outer_->isHidden())
        return;
    outer_->raise();
    // A splash screen takes no keyboard focus: asking the display for it only makes the start wait for
    // the display's answer.
    if (outer_->isWindow() && outer_->windowType() != Qt::SplashScreen)
        outer_->activateWindow();
    activate();
}

void Form::FocusFirstControl() {
    // The chain runs through every widget of the outer window, this window's among them, and back here.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
            w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void Form::FocusControl(QWidget& widget) {
    assert(isAncestorOf(&widget));
    const MdiFrame* frame = MDIChild() ? MainFrame() : nullptr;
    if (frame && frame->ActiveChild() != this) {
        focusOnActivation_ = &widget;
        return;
    }
    focusOnActivation_ = nullptr;
    focusChosen_ = true;
    widget.setFocus(Qt::OtherFocusReason);
}

bool Form::canFocus(const QWidget* widget) const {
    return widget && widget != this && isAncestorOf(widget) && widget->focusPolicy() != Qt::NoFocus &&
           widget->isEnabled() && widget->isVisibleTo(this);
}

// The control a child that the program activates takes the focus on: the one its code focused while it was
// behind, else the one it had last; nullptr when neither can take it.
QWidget* Form::focusToRestore() const {
    if (canFocus(focusOnActivation_))
        return focusOnActivation_;
    return canFocus(lastFocus_) ? lastFocus_.data() : nullptr;
}

// A child that the program activates (a menu, a shortcut, a toolbar button, the closing of another) has
// the keyboard focus, as one the user clicks has: where its code put it meanwhile, else on `restored`
// (the control it had before, which its activation may have moved the focus from by disabling it for a
// while), else wherever it is in the child, else on its first control.
void Form::takeFocus(QWidget* restored) {
    focusOnActivation_ = nullptr;
    if (focusChosen_)
        return;
    const QWidget* focus = QApplication::focusWidget();
    if (canFocus(restored)) {
        // The work area keeps a control of its own choice to focus when it next activates the child, and
        // would take the focus there later, from wherever the user has put it: it makes that choice now.
        if (MDIChild() && focus && !isAncestorOf(focus))
            outer_->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != restored)
            restored->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!focus || !isAncestorOf(focus))
        FocusFirstControl();
}

bool Form::AskToClose(int mode) {
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    return cancel == 0;
}

bool Form::RunUnload() {
    int cancel = 0;
    Form_Unload(cancel);
    return cancel == 0;
}

bool Form::Unload(int mode) {
    if (!loaded_ || unloading_)
        return true;
    unloading_ = true;
    bool closed = false;
    try {
        closed = AskToClose(mode) && RunUnload();
    } catch (...) {
        unloading_ = false;
        throw;
    }
    unloading_ = false;
    assert(loaded_);
    if (closed)
        destroy();
    return closed;
}

// The registry forgets the window at once, so that the next use creates a fresh one even before the
// event loop has deleted this one.
namespace {
int runningHandlers = 0;
std::vector<QPointer<QWidget>>& closedWhileHandling() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}
void deleteWhenHandlersReturn(QWidget* outer) {
    if (runningHandlers == 0)
        outer->deleteLater();
    else
        closedWhileHandling().emplace_back(outer);
}
} // namespace

void Form::destroy() {
    assert(!unloading_ && "a window is destroyed only once its unload has finished");
    loaded_ = false;
    forget(this);
    outer_->hide();
    // A child stays in the work area until it is deleted, once every handler has returned: a window may
    // be unloaded from inside Qt's own showing of it (one that closes itself in its first activation
    // does so while the area shows it maximised), and Qt goes on with that window once the handler
    // returns. The frame keeps the closed child's name out of its title meanwhile, and the area can
    // bring back neither the child nor its buttons.
    onHidden();
    setAside();
    // The window system may still hold an activation of this window in its queue. Its native window
    // goes now, so that the activation finds nothing, rather than with the widget, which could be
    // while a handler run from inside that very activation lets the event loop turn.
    if (outer_ == this && isWindow())
        QWidget::destroy(true, true);
    deleteWhenHandlersReturn(outer_);
}

// A child the program hid or closed is set aside in the work area until it is shown again or deleted.
// Qt's work area still counts it: once the frame is activated again (the window system hands the focus
// back from a question, another program, a minimised frame) the area activates the child it activated
// last, hidden or not, and a maximised one puts its minimise, restore and close buttons back on the
// menu bar, acting on a window nobody sees; activating another child shows a hidden maximised one in its
// normal size. Disabled, the area activates it no more; no longer maximised, it neither takes the
// buttons nor is shown again. Its state for the next show is pendingState_.
void Form::setAside() {
    if (!MDIChild())
        return;
    const QScopedValueRollback<bool> aside(settingAside_, true);
    outer_->setEnabled(false);
    if (outer_->windowState() & Qt::WindowMaximized)
        outer_->overrideWindowState(outer_->windowState() & ~Qt::WindowMaximized);
}

void Form::onHidden() {
    if (MDIChild()) {
        if (MdiFrame* frame = MainFrame())
            frame->childHidden(*this);
    } else {
        tops().hidden(this);
    }
    emit hidden();
}

bool Form::StateChanging() const {
    if (inOwnStateChange() || !MDIChild())
        return inOwnStateChange();
    const MdiFrame* frame = MainFrame();
    if (!frame)
        return false;
    if (static_cast<const Form*>(frame)->inOwnStateChange())
        return true;
    const std::vector<Form*> siblings = frame->Children();
    return std::any_of(siblings.begin(), siblings.end(), [](const Form* f) { return f->inOwnStateChange(); });
}

// The change lasts until the events it queued have been handled, however many state events it brings.
void Form::beginStateChange() {
    if (!changingState_)
        QTimer::singleShot(0, this, [this] { endStateChange(); });
    changingState_ = true;
}

void Form::endStateChange() {
    changingState_ = false;
}

bool Form::handleOuterEvent(QEvent* e) {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
        noteNormalPlacement();
    if (e->type() == QEvent::Close && loaded_) {
        bool closed = false;
        Guard([&] { closed = Unload(vbFormControlMenu); });
        if (!closed)
            e->ignore();
        return true;
    }
    if (e->type() == QEvent::WindowStateChange && MDIChild())
        if (MdiFrame* frame = MainFrame())
            frame->checkChildButtons();
    // A change of window state (maximising an MDI child) hides and shows the window again inside the
    // change: that is no hiding of the window, and must not activate another one.
    if (e->type() == QEvent::WindowStateChange && !settingAside_)
        beginStateChange();
    else if (e->type() == QEvent::Show) {
        endStateChange();
    }
    if (e->type() == QEvent::Hide && loaded_ && outer_->isHidden() && !changingState_)
        Guard([this] { onHidden(); });
    return false;
}

bool Form::event(QEvent* e) {
    if (outer_ == this &&
        (e->type() == QEvent::Close || e->type() == QEvent::Hide || e->type() == QEvent::WindowStateChange ||
         e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
        if (handleOuterEvent(e))
            return true;
    }
    return QWidget::event(e);
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
    if (watched == outer_ && outer_ != this)
        return handleOuterEvent(e);
    return QWidget::eventFilter(watched, e);
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (loaded_ && !unloading_)
        Guard([this] { Form_Resize(); });
}

void Form::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    if (loaded_ && !unloading_ && !MoveTakenByControl(e))
        Guard([this] { Form_MouseMove(); });
}

void Form::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    const QPoint at = e->position().toPoint();
    if (!loaded_ || unloading_ || childAt(at))
        return;
    const int button = ButtonsOf(e->button()), shift = ShiftOf(e->modifiers());
    Guard([&] { Form_MouseDown(button, shift, float(toTwips(at.x())), float(toTwips(at.y()))); });
}

QMenuBar* Form::MenuBar() {
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        if (layout())
            layout()->setMenuBar(menuBar_);
    }
    return menuBar_;
}

HandlerScope::HandlerScope() {
    ++runningHandlers;
}

HandlerScope::~HandlerScope() {
    assert(runningHandlers > 0);
    if (--runningHandlers > 0)
        return;
    std::vector<QPointer<QWidget>> closed;
    closed.swap(closedWhileHandling());
    for (const QPointer<QWidget>& outer : closed)
        if (outer)
            outer->deleteLater();
}

void Guard(const std::function<void()>& handler) {
    HandlerScope scope;
    platform::Step(handler);
}

namespace detail {

Form* find(std::type_index type) {
    for (const Entry& e : registry())
        if (e.type == type)
            return e.form;
    return nullptr;
}

// Registers the new window before its load runs, so that the load (and anything it calls) finds it.
void adopt(std::type_index type, Form* form) {
    followWindowSystem();
    followFocus();
    WatchAccessKeys();
    WatchHeldKeys();
    registry().push_back({type, form});
    FormAccess::setLoaded(*form, true);
    try {
        FormAccess::load(*form);
    } catch (...) {
        if (form->IsLoaded())
            FormAccess::destroy(*form);
        throw;
    }
    if (form->IsLoaded() && stageWatcher())
        stageWatcher()(*form, Stage::Loaded);
    // Positions are the design's, sized for the classic font; a text that needs more room gets it.
    if (form->IsLoaded() && form->GrowsTexts())
        GrowToShowTexts(form);
    FormAccess::setBuilt(*form);
    const MdiFrame* frame = MainFrame();
    if (form->IsLoaded() && form->MDIChild() && frame && frame->AutoShowChildren)
        form->Show();
}

void SetStageWatcher(StageWatcher watcher) {
    stageWatcher() = std::move(watcher);
}

} // namespace detail

bool ShowLoaded(Form& window) {
    if (!window.IsLoaded())
        return false;
    window.Show();
    return window.IsLoaded();
}

Form* FindForm(const QString& name) {
    for (const Entry& e : registry())
        if (e.form->Name() == name)
            return e.form;
    return nullptr;
}

std::vector<Form*> LoadedForms() {
    std::vector<Form*> forms;
    for (const Entry& e : registry())
        forms.push_back(e.form);
    return forms;
}

Form* ActiveForm() {
    return tops().current();
}

// Every window counts as unloaded before the first goes, so that no activation runs on the way.
void DestroyAllForms() {
    const auto forms = LoadedForms();
    for (Form* f : forms)
        FormAccess::setLoaded(*f, false);
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        FormAccess::destroy(**it);
    DeleteUnloadedForms();
}

void DeleteUnloadedForms() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ui
