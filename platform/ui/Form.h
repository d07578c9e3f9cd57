#pragma once
// The base of every window, with the old lifetime: at most one instance per window, created (and its
// load run) on first use, destroyed by unload and created afresh by the next use. Windows derive
// from Form, build their controls in their constructor and override the Form_* handlers.
//
// A Form is the window's inner (client) area. Its outer window is the Form itself for a top-level
// window, a sub-window of the frame's work area for an MDI child, or the frame's main window.
#include "platform/runtime/Error.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <typeindex>
#include <vector>

class QMenuBar;

namespace ui {

class MdiFrame;

// Why a window is asked to close (the mode handed to Form_QueryUnload).
constexpr int vbFormControlMenu = 0; // the user closed it
constexpr int vbFormCode = 1;        // the program unloaded it
constexpr int vbFormMDIForm = 4;     // its frame is closing

// Window states.
constexpr int vbNormal = 0;
constexpr int vbMinimized = 1;
constexpr int vbMaximized = 2;

constexpr int vbModeless = 0;
constexpr int vbModal = 1;

// Error numbers of the old forms engine.
namespace formerr {
inline constexpr int NoFrame = platform::err::NoMdiFrame;
inline constexpr int Unloaded = platform::err::FormUnloaded;
inline constexpr int AlreadyShown = platform::err::FormAlreadyShown;
using platform::err::NotInNormalState;
} // namespace formerr

// The width a window (a form, a dialog) needs to show its whole title in a window manager's title bar.
int TitleWidth(const QWidget& window);

// The title bar of a dialog that keeps its size (a message box, an input box, a fixed dialog): its title
// and the close button alone, with no button to minimise or maximise it.
inline constexpr Qt::WindowFlags DialogTitleBar =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// Gives `dialog` that title bar. A window manager that draws a minimise button all the same (some leave
// out no button a window asks them to) minimises nothing: the dialog comes straight back, as a
// minimised question would leave the program waiting on a window nobody sees. Its maximise button
// does nothing already, as the dialog keeps its size.
void UseDialogTitleBar(QWidget& dialog);
// A dialog that a window manager minimises alone (not with the window it belongs to) comes straight back.
void KeepFromMinimisingAlone(QWidget& dialog);

// The window a dialog or box opened now belongs to: the innermost modal window on screen but `except`,
// else the frame. The window manager keeps a dialog over the window it belongs to, and minimises and
// brings back the two together; nullptr before the frame shows.
QWidget* DialogOwner(const QWidget* except = nullptr);
// Makes a dialog about to show belong to DialogOwner(), when it has no parent to belong to.
void BelongToOwner(QWidget& dialog);
// Once a modal window or box has closed, the window under it takes the keys again: the next modal window
// still open, else the frame, brought back first when it was minimised meanwhile.
void ActivateAfterModal();

class Form : public QWidget {
    Q_OBJECT
public:
    // Whether the layer grows the window's controls whose texts do not fit once it is loaded (a window
    // that fits its texts by its own rule turns this off).
    bool GrowsTexts() const { return growsTexts_; }
    // A fixed dialog: a title with only the close button, and the size the window gives itself.
    void SetFixedDialog();
    void SetGrowsTexts(bool grows) { growsTexts_ = grows; }
    enum class Kind { TopLevel, MdiChild, Frame };

    ~Form() override;

    const QString& Name() const { return name_; }
    bool MDIChild() const { return kind_ == Kind::MdiChild; }
    bool IsLoaded() const { return loaded_; }
    // The outer window: this Form, its MDI sub-window, or the frame's main window.
    QWidget* Outer() const { return outer_; }

    QString Caption() const;
    void SetCaption(const QString& caption);
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

    // Outer placement in twips; an MDI child's is relative to the frame's work area.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    // The width and height set so far are the window's own, also where its load set them (a size stored
    // when it last closed): it does not grow to show all it holds.
    void KeepSizeAsSet() { ownWidth_ = ownHeight_ = true; }
    // A child of the frame in its normal state that lies partly beyond the work area's right or bottom edge
    // moves in, as far as its left and top edges allow. A shown child does so whenever its code sizes it.
    void KeepInsideWorkArea();
    // The outer placement in twips that the window has in its normal state: where it stands, or for a
    // minimised or maximised window where it comes back to when it is restored.
    struct Placement {
        double left, top, width, height;
    };
    Placement NormalPlacement() const;
    // Inner size in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    int WindowState() const;
    void SetWindowState(int state);
    bool Visible() const;

    // Shows the window; modal shows return when it is hidden or unloaded (through the modal seam).
    // Raises 364 when the window unloaded itself in its load.
    void Show(int modal = vbModeless);
    void Hide();
    // Asks the window (QueryUnload, then Unload) and destroys it; false when it refused.
    bool Unload(int mode = vbFormCode);
    // Brings the window to the front and makes it the active one.
    void ZOrder();
    // Gives the focus to the first control in tab order that can take it (shown and enabled), as the
    // window's activation does; a window whose controls were hidden while it was activated calls this once
    // they show. Nothing happens when no control can take it.
    void FocusFirstControl();
    // Gives the keyboard focus to a widget of this window. A child of the frame that is not the active one
    // takes it once it is activated: a control that code focuses behind the active child (a list rebuilt
    // there) does not bring its window to the front.
    void FocusControl(QWidget& widget);
    // A child of the frame hints at least what it holds, with a margin around it.
    QSize sizeHint() const override;

    // The window's menu bar; the frame's is its main window's.
    virtual QMenuBar* MenuBar();

    // Whether Qt is changing the state (maximising, restoring) of this window or of one whose change
    // moves this one: it hides and shows the window and moves the focus on the way, none of which is the
    // user's doing. An MDI child shares the maximised state with its frame and its sibling children.
    bool StateChanging() const;

signals:
    // The window left the screen (hidden, or unloaded).
    void hidden();

protected:
    explicit Form(const QString& name, Kind kind = Kind::TopLevel);

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_QueryUnload(int& cancel, int mode) { (void)cancel, (void)mode; }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_Resize() {}
    // The mouse moved over the window's own background, or over a control with no MouseMove of its own
    // (never over one that raised its own, which hands the window only a move it left unhandled).
    virtual void Form_MouseMove() {}
    // A mouse button pressed on the window's own background, never on a control: a press that a control
    // leaves unhandled, which the toolkit hands on to the window, stays the control's.
    virtual void Form_MouseDown(int Button, int Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }

    // The two stages of closing; the frame asks and unloads its children within them.
    virtual bool AskToClose(int mode);
    virtual bool RunUnload();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class MdiFrame;
    friend struct FormAccess;

    static QWidget* makeOuter(Form* form, Kind kind);
    bool handleOuterEvent(QEvent* e);
    void requireLoaded() const;
    void requireNormalState() const;
    void makeVisible();
    void showModal();
    void activate();
    void runActivate();
    void showOuter(void (QWidget::*show)());
    void takeFocus(QWidget* restored = nullptr);
    QWidget* focusToRestore() const;
    bool canFocus(const QWidget* widget) const;
    void onHidden();
    void setAside();
    void destroy();
    QRect outerRect() const;
    void noteNormalPlacement();
    QMargins windowFrame() const;
    QSize innerSize() const;
    QSize outerSize() const;
    QSize heldSize() const;
    void setOuterSize(const QSize& px);
    bool maximisedWithActiveChild() const;

    QString name_;
    Kind kind_;
    QWidget* outer_ = nullptr;
    QString tag_;
    QMenuBar* menuBar_ = nullptr;
    void beginStateChange();
    void endStateChange();
    void fitToContents();
    bool growsTexts_ = true;
    // Loaded and its texts fitted: a width or height its code sets from now on is the window's own, and
    // fitting it to what it holds leaves that alone.
    bool built_ = false;
    bool ownWidth_ = false;
    bool ownHeight_ = false;
    bool fixedDialog_ = false;
    // Inside a change of this window's state; one change may bring several events, and it ends with the
    // first show or once the event loop is back, whichever comes first.
    bool changingState_ = false;
    bool settingState_ = false; // inside SetWindowState, however long its handlers run
    bool settingAside_ = false; // inside setAside, whose change of state is none of Qt's
    bool inOwnStateChange() const { return changingState_ || settingState_; }
    int pendingState_ = vbNormal;
    QRect normalRect_; // the outer placement in pixels when the window last stood in its normal state
    QPointer<QWidget> focusOnActivation_; // the control its code focused while it was not active
    QPointer<QWidget> lastFocus_;         // the control that had the keyboard focus last
    bool focusChosen_ = false;            // its code focused a control since its activation began
    bool loaded_ = false;
    bool unloading_ = false;
};

// Runs an event handler for Qt: a failure goes to the program's error report and never escapes.
void Guard(const std::function<void()>& handler);

// Marks a handler of an event as running. A window that closes meanwhile (a handler that lets events
// through may close it) is deleted only once the outermost handler has returned, because the control
// whose event is being handled may belong to it.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

namespace detail {
Form* find(std::type_index type);
void adopt(std::type_index type, Form* form);

// What a window has just run. A watcher set here is told once a window's load has run (while it is still
// loaded) and after each of its activations, inside the same call; tests use it to act from inside a
// window's load or activation as the window's own code may.
enum class Stage { Loaded, Activated };
using StageWatcher = std::function<void(Form&, Stage)>;
void SetStageWatcher(StageWatcher watcher);
} // namespace detail

// The window of class T, created and loaded when it is not loaded.
template <class T> T& Get() {
    static_assert(std::is_base_of_v<Form, T>);
    if (Form* f = detail::find(typeid(T)))
        return static_cast<T&>(*f);
    T* f = new T();
    detail::adopt(typeid(T), f);
    return *f;
}

template <class T> bool IsLoaded() {
    return detail::find(typeid(T)) != nullptr;
}

// Shows a loaded window modeless; a window whose load unloaded it again (it changed its mind, as the
// import does when its first question is cancelled) is not shown, and nothing is raised. True while it
// stays loaded once shown.
bool ShowLoaded(Form& window);

// Unloads the window of class T when it is loaded; false when it refused.
template <class T> bool Unload() {
    Form* f = detail::find(typeid(T));
    return !f || f->Unload();
}

// The loaded window with this exact name, or nullptr.
Form* FindForm(const QString& name);
// Every loaded window, in the order they were loaded.
std::vector<Form*> LoadedForms();
// The active top-level window (the frame, a dialog...), or nullptr.
Form* ActiveForm();

// Destroys every window at once, without asking and without their unload handlers (ending the
// program, and between tests), then deletes them.
void DestroyAllForms();
// Deletes the windows that were unloaded; the event loop does so by itself, tests call this.
void DeleteUnloadedForms();

} // namespace ui
