#pragma once
// The common base of the controls with the old semantics. A control is a small object that owns one Qt
// widget (created on the parent given to its constructor) and offers the old properties and events:
// placement in twips, Visible, Enabled, Tag, tooltips, fonts, colours as old colour numbers, and the
// mouse, key and focus events as std::function members that the window wires to its handlers, e.g.
//     txtName.Change = [this] { txtName_Change(); };
//
// Events the user causes run through platform::Step, so a failing handler is reported and never
// escapes into Qt. Events that code causes (setting ListIndex, Value, ...) run the handler directly, so
// a failure reaches the code that set the property, as it did in the old language.
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QMimeData;

namespace ui {

class Control : public QObject {
public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* widget() const { return widget_; }

    // Name and index in a control array, for code that walks the controls of a window.
    QString Name() const { return name_; }
    void SetName(const QString& name);
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // Placement in twips, relative to the container; a negative width or height raises 380.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
              std::optional<double> height = {});

    // The control's own Visible and Enabled settings (not whether its container shows or allows it).
    bool Visible() const;
    virtual void SetVisible(bool visible);
    bool Enabled() const;
    virtual void SetEnabled(bool enabled);

    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    QString ToolTipText() const;
    void SetToolTipText(const QString& text);

    // Raises 5 when the control is disabled or hidden (itself or its container).
    void SetFocus();
    // 0 brings the control to the front of its siblings, 1 sends it to the back.
    void ZOrder(int position = 0);
    void Refresh();

    QFont Font() const;
    void SetFont(const QFont& font);
    QString FontName() const { return Font().family(); }
    void SetFontName(const QString& name);
    double FontSize() const { return Font().pointSizeF(); }
    void SetFontSize(double points);
    bool FontBold() const { return Font().bold(); }
    void SetFontBold(bool bold);
    bool FontItalic() const { return Font().italic(); }
    void SetFontItalic(bool italic);

    // Colours as old colour numbers (0x00BBGGRR, or 0x800000nn for a system colour).
    uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(uint32_t color);
    uint32_t BackColor() const { return backColor_; }
    void SetBackColor(uint32_t color);

    // Begins a manual drag of this control, showing its drag icon when it has one; a drop on another
    // control runs that control's DragDrop.
    void Drag();
    const QPixmap& DragIcon() const { return dragIcon_; }
    void SetDragIcon(const QPixmap& icon) { dragIcon_ = icon; }
    // The drag data that stands for this control as a drag source.
    QMimeData* dragData() const;
    // 1 (manual): files dropped from the desktop shell run OLEDragDrop; 0: they are refused.
    int OLEDropMode() const { return oleDropMode_; }
    void SetOLEDropMode(int mode) { oleDropMode_ = mode; }

    // Mouse events: Button is the old button mask (1 left, 2 right, 4 middle), Shift the shift mask
    // (1 Shift, 2 Ctrl, 4 Alt), X and Y in twips inside the control.
    std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
    std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
    std::function<void(int Button, int Shift, float X, float Y)> MouseMove;
    // Key events with the old key codes; setting KeyCode or KeyAscii to 0 swallows the key, and a
    // KeyAscii changed to another character types that character instead.
    std::function<void(int& KeyCode, int Shift)> KeyDown;
    std::function<void(int& KeyAscii)> KeyPress;
    std::function<void(int& KeyCode, int Shift)> KeyUp;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(Control& Source, float X, float Y)> DragDrop;
    std::function<void(const QStringList& Files, int Button, int Shift, float X, float Y)> OLEDragDrop;

protected:
    // `defaultFore` and `defaultBack` are the old default colours of this kind of control; with
    // `fillsBackground` the back colour paints the control's own area (labels, frames, check boxes).
    Control(QWidget* widget, QWidget* parent, uint32_t defaultFore, uint32_t defaultBack,
            bool fillsBackground = false);

    // Whether the back colour paints the control's own area.
    void setFillsBackground(bool fills) { fillsBackground_ = fills; }

    // Routes the mouse, drop and (when `keys`) key events of a part of the control (a viewport, an edit
    // field) to the control's events.
    void watch(QWidget* part, bool keys = false);

    // Runs a handler for an event the user caused: a failure is reported, never thrown into Qt.
    static void userEvent(const std::function<void()>& handler);
    // For controls whose Click and DblClick come straight from the mouse: a left button released over
    // the control raises Click, a left double-click raises DblClick.
    void raiseClicks(QObject* part, QEvent* e, const std::function<void()>& click,
                     const std::function<void()>& dblClick);

    // Hooks for the controls: return true to keep the event from the widget. `mouseEvent` runs after
    // the mouse events were raised, `keyAfterEvents` after KeyDown and KeyPress let the key through.
    virtual bool mouseEvent(QObject* part, QEvent* e);
    virtual bool keyAfterEvents(QObject* part, QKeyEvent* e);

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool isKeyTarget(QObject* part) const;
    bool handleMouse(QObject* part, QEvent* e);
    bool handleKeyPress(QObject* part, QKeyEvent* e);
    bool handleKeyRelease(QObject* part, QKeyEvent* e);
    bool handleFocus(QObject* part, QEvent* e);
    QLineEdit* editField() const;
    bool pressKeepingSelection(QObject* part, QEvent* e);
    bool handleDrag(QObject* part, QEvent* e);
    void retype(QObject* part, const QKeyEvent& original, int keyAscii);
    void applyColor(uint32_t color, const std::vector<QPalette::ColorRole>& roles, bool fill);
    QPointF twipsIn(QObject* part, const QPointF& pos) const;

    QPointer<QWidget> widget_;
    std::vector<QObject*> keyParts_;
    QString name_;
    int index_ = -1;
    QString tag_;
    uint32_t foreColor_;
    uint32_t backColor_;
    bool fillsBackground_;
    int oleDropMode_ = 0;
    QPixmap dragIcon_;
    bool retyping_ = false;
    bool hasFocus_ = false;
    // What a GotFocus handler selected when a click gave the focus: the click's press would put the
    // caret in its place, so it is put back after the press. -1 when there is none to keep.
    int keptSelStart_ = -1;
    int keptSelLength_ = 0;
};

// What Drag does instead of the desktop's drag and drop, which waits for the mouse (tests record the
// source here); an empty function puts the desktop's back.
void SetDragStarter(std::function<void(Control& source)> starter);

// The control that owns a widget, or nullptr.
Control* ControlOf(const QWidget* widget);
// The controls inside a window or container, in the order they were created (nested ones included).
std::vector<Control*> ControlsIn(const QWidget* container);
// The window a widget stands in: its form (the frame's children share one top-level window), else its
// top-level window.
QWidget* WindowOf(const QWidget* widget);

} // namespace ui
