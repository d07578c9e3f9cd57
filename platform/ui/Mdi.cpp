#include "platform/ui/Mdi.h"
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace ui {

namespace {
MdiFrame*& theFrame() {
    static MdiFrame* frame = nullptr;
    return frame;
}

// Where the style animates widgets, the main window's layout moves the work area and the toolbars with a
// geometry animation, one of no length even when it is asked not to animate. A frame that comes back from
// minimised inside a modal loop (a question minimised with the program and brought back) lays itself out
// from inside the showing of its children, and the animation started there can read freed memory and end
// the program. The frame moves nothing by animation: the widgets its main window lays out have a style that
// says widgets do not animate, and the layout then sets each geometry at once.
class StillStyle : public QProxyStyle {
public:
    StillStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        return hint == SH_Widget_Animation_Duration ? 0
                                                    : QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// One for the run, as widgets of any frame may use it until the program ends.
QStyle* stillStyle() {
    static QStyle* const style = new StillStyle;
    return style;
}

} // namespace

MdiFrame* MainFrame() {
    return theFrame() && theFrame()->IsLoaded() ? theFrame() : nullptr;
}

MdiFrame::MdiFrame(const QString& name) : Form(name, Kind::Frame) {
    main_ = static_cast<QMainWindow*>(Outer());
    area_ = new QMdiArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
    theFrame() = this;
    keepLayoutStill();
    // The user's clicks on a child; the program's own shows activate directly (see activateChild).
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        restack();
        if (sub && sub == showing_) {
            activatedWhileShowing_ = true;
            return;
        }
        Form* child = formOf(sub);
        if (!activating_ && child && child->IsLoaded() && !sub->isHidden())
            Guard([&] { setActiveChild(child); });
    });
}

MdiFrame::~MdiFrame() {
    if (theFrame() == this)
        theFrame() = nullptr;
}

QMenuBar* MdiFrame::MenuBar() {
    return main_->menuBar();
}

QMdiSubWindow* MdiFrame::adoptChild(Form& child) {
    auto* sub = new QMdiSubWindow;
    // The keys of a child's system menu (its Close holds Ctrl+W) are the frame's menus' to use.
    if (QMenu* system = sub->systemMenu())
        for (QAction* entry : system->actions())
            entry->setShortcuts({});
    sub->setWidget(&child);
    area_->addSubWindow(sub);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { restack(); });
    sub->hide(); // the area would show it with the frame; children appear when shown
    return sub;
}

void MdiFrame::whileShowing(Form& child, const std::function<void()>& show) {
    auto* sub = static_cast<QMdiSubWindow*>(child.Outer());
    const QPointer<QMdiSubWindow> outerShowing = showing_;
    const bool outerActivated = activatedWhileShowing_;
    showing_ = sub;
    activatedWhileShowing_ = false;
    show();
    const bool activated = activatedWhileShowing_;
    showing_ = outerShowing;
    activatedWhileShowing_ = outerActivated;
    if (activated && child.IsLoaded() && !sub->isHidden() && area_->activeSubWindow() == sub)
        setActiveChild(&child);
}

// A child that draws through a window of the system's own (a 3D chart) gives every child one; the
// display stacks those in the order they were made, which the area's own order need not follow: the
// display is told the area's order, from the bottom up, so the active or maximised child covers the others.
void MdiFrame::restack() {
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::StackingOrder))
        if (sub->internalWinId() && sub->windowHandle())
            sub->windowHandle()->raise();
}

Form* MdiFrame::formOf(QMdiSubWindow* sub) const {
    return sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
}

Form* MdiFrame::ActiveChild() const {
    return activeChild_ && activeChild_->IsLoaded() ? activeChild_.data() : nullptr;
}

QString MdiFrame::ActiveChildName() const {
    const Form* child = ActiveChild();
    return child ? child->Name() : QString();
}

std::vector<Form*> MdiFrame::Children() const {
    std::vector<Form*> children;
    for (Form* f : LoadedForms())
        if (f->MDIChild())
            children.push_back(f);
    return children;
}

void MdiFrame::activateChild(Form& child) {
    auto* sub = static_cast<QMdiSubWindow*>(child.Outer());
    activating_ = true;
    // The work area gives a child it activates the focus on its first control (or moves it for a while as
    // the child's activation disables controls): the control to restore is noted before.
    const QPointer<QWidget> restored = child.focusToRestore();
    child.focusChosen_ = false;
    area_->setActiveSubWindow(sub);
    activating_ = false;
    setActiveChild(&child);
    if (activeChild_ == &child && child.IsLoaded() && !sub->isHidden())
        child.takeFocus(restored);
}

void MdiFrame::setActiveChild(Form* child) {
    if (activeChild_ == child)
        return;
    QPointer<Form> old = activeChild_;
    activeChild_ = child;
    if (old && old->IsLoaded())
        old->Form_Deactivate();
    if (child && activeChild_ == child && child->IsLoaded())
        child->runActivate();
    if (child && activeChild_ == child && child->IsLoaded() && !child->Outer()->isHidden())
        child->takeFocus();
}

void MdiFrame::childHidden(Form& child) {
    activateNextAfter(child);
    keepOwnTitle();
}

// The child that was active before becomes active again, as the old frame did.
void MdiFrame::activateNextAfter(Form& child) {
    // Activating the next child can hide the same window again; that second notice has nothing to do.
    if (activating_ || activeChild_ != &child)
        return;
    const bool maximised = child.Outer()->windowState() & Qt::WindowMaximized;
    const auto order = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Form* f = formOf(*it);
        if (f && f != &child && f->Visible()) {
            // Children share the maximised state: the next one fills the frame as the closed one did.
            if (maximised && f->WindowState() == vbNormal)
                f->SetWindowState(vbMaximized);
            activateChild(*f);
            return;
        }
    }
    setActiveChild(nullptr);
}

// The title names a child only while one that is open is maximised, also while it asks whether it may
// close (keepChildButtons names it then too, and neither undoes what the other did); a child closed and not
// yet deleted, or set aside, is maximised no more.
void MdiFrame::keepOwnTitle() {
    if (ownCaption_.isEmpty() || main_->windowTitle() == ownCaption_)
        return;
    for (const Form* child : Children())
        if (child->Outer()->windowState() & Qt::WindowMaximized)
            return;
    main_->setWindowTitle(ownCaption_);
}

// The work area and every bar the main window lays out; a bar added later is still once it is polished or
// shown, before the layout first moves it.
void MdiFrame::keepLayoutStill() {
    for (QObject* child : main_->children())
        if (auto* widget = qobject_cast<QWidget*>(child);
            widget && !widget->isWindow() && widget->style() != stillStyle())
            widget->setStyle(stillStyle());
}

// The work area puts a maximised child's minimise, restore and close buttons back on the menu bar, and its
// name back in the frame's title, as the child shows again with the frame. When the window system shows
// the frame before it says that the frame is no longer minimised, the child shows while it is not yet
// maximised again, and neither comes back. Once the frame is back, the active child that is maximised has
// them, through the work area's own showing of a child.
//
// The work area names a child after the title it finds, and keeps that title as the one to put back once
// the child's buttons go; another maximised child it names later starts from it too. So the name is never
// set here: the title is the frame's own caption when the work area names the child, and where the buttons
// stand already, the work area is told that the title changed, which has it name the child again.
void MdiFrame::keepChildButtons() {
    keepingButtons_ = false;
    Form* child = ActiveChild();
    auto* sub = child ? static_cast<QMdiSubWindow*>(child->Outer()) : nullptr;
    QWidget* buttons = sub && !main_->isMinimized() ? sub->maximizedButtonsWidget() : nullptr;
    if (!buttons)
        return;
    const bool shown = main_->menuBar()->cornerWidget(Qt::TopRightCorner) == buttons;
    const QString named = QStringLiteral("%1 - [%2]").arg(ownCaption_, child->Caption());
    const auto titled = [&] {
        return ownCaption_.isEmpty() || child->Caption().isEmpty() || main_->windowTitle() == named;
    };
    if (shown && titled())
        return;
    // What is done here changes the title: that is no change to answer again.
    const QScopedValueRollback<bool> keeping(keepingTitle_, true);
    if (!ownCaption_.isEmpty() && main_->windowTitle() != ownCaption_)
        main_->setWindowTitle(ownCaption_);
    if (!shown) {
        QShowEvent show;
        QCoreApplication::sendEvent(sub, &show);
    } else if (!titled()) {
        QEvent changed(QEvent::WindowTitleChange);
        QCoreApplication::sendEvent(main_, &changed);
    }
    // Buttons that another child's going put back on the menu bar leave the work area nothing to name from.
    if (!titled())
        main_->setWindowTitle(named);
}

bool MdiFrame::eventFilter(QObject* watched, QEvent* e) {
    // The work area takes a maximised child's name out of the title while the child shows for a moment in
    // its normal state (the frame brought back with a question over it); it comes back once that is over.
    if (watched == main_ && e->type() == QEvent::WindowTitleChange && !keepingTitle_) {
        keepOwnTitle();
        checkChildButtons();
    }
    if (watched == main_ && (e->type() == QEvent::ChildPolished || e->type() == QEvent::Show))
        keepLayoutStill();
    if (watched == main_ && (e->type() == QEvent::Show || e->type() == QEvent::WindowStateChange))
        checkChildButtons();
    return Form::eventFilter(watched, e);
}

// Once the events of the change have been handled: the frame and its children may change state more
// than once on the way.
void MdiFrame::checkChildButtons() {
    if (keepingButtons_)
        return;
    keepingButtons_ = true;
    QMetaObject::invokeMethod(this, &MdiFrame::keepChildButtons, Qt::QueuedConnection);
}

bool MdiFrame::AskToClose(int mode) {
    if (!Form::AskToClose(mode))
        return false;
    for (Form* child : Children())
        if (!child->AskToClose(vbFormMDIForm))
            return false;
    return true;
}

bool MdiFrame::RunUnload() {
    for (Form* child : Children()) {
        child->unloading_ = true;
        bool unloaded = false;
        try {
            unloaded = child->RunUnload();
        } catch (...) {
            child->unloading_ = false;
            throw;
        }
        child->unloading_ = false;
        if (!unloaded)
            return false;
        child->destroy();
    }
    return Form::RunUnload();
}

void MdiFrame::Arrange(int arrangement) {
    switch (arrangement) {
    case vbCascade:
        area_->cascadeSubWindows();
        break;
    case vbTileHorizontal:
    case vbTileVertical:
        tile(arrangement == vbTileHorizontal);
        break;
    case vbArrangeIcons:
        arrangeIcons();
        break;
    default:
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("Invalid procedure call or argument"));
    }
}

void MdiFrame::tile(bool horizontal) {
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : area_->subWindowList())
        if (!sub->isHidden() && !sub->isMinimized())
            subs.push_back(sub);
    if (subs.empty())
        return;
    const QSize area = area_->viewport()->size();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        subs[i]->showNormal();
        if (horizontal)
            subs[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            subs[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

void MdiFrame::arrangeIcons() {
    const int bottom = area_->viewport()->height();
    int x = 0;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (sub->isHidden() || !sub->isMinimized())
            continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

} // namespace ui
