#pragma once
// The services of the program's MDI frame: its work area of child windows, the active child found by
// its exact name (also while a dialog is open), arranging the children, and closing that asks every
// child first. The frame window itself derives from MdiFrame.
#include "platform/ui/Form.h"
#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;

namespace ui {

class StatusBar;

// Arrangements of the child windows.
constexpr int vbCascade = 0;
constexpr int vbTileHorizontal = 1; // one above the other, each the full width
constexpr int vbTileVertical = 2;   // side by side, each the full height
constexpr int vbArrangeIcons = 3;   // minimised children in a row along the bottom

class MdiFrame : public Form {
    Q_OBJECT
public:
    ~MdiFrame() override;

    QMainWindow* MainWindow() const { return main_; }
    QMdiArea* Area() const { return area_; }
    QMenuBar* MenuBar() override;

    // The active child window, or nullptr; it stays the active one while a dialog is up.
    Form* ActiveChild() const;
    // Its name, "" when there is none.
    QString ActiveChildName() const;
    // The loaded child windows, in the order they were loaded.
    std::vector<Form*> Children() const;
    void Arrange(int arrangement);

    // Whether the frame is activating a child; the work area moves the focus on its own meanwhile.
    bool ActivatingChild() const { return activating_; }

    // A child window shows itself when it is loaded.
    bool AutoShowChildren = true;

    // The status bar whose panel "DOING" shows the program's activity texts.
    virtual StatusBar* StatusPanelBar() { return nullptr; }
    // Whether child windows are centred when they open.
    virtual bool AutoCenterChildren() const { return false; }

protected:
    explicit MdiFrame(const QString& name);

    // Closing the frame asks every child; one refusal keeps everything open. Children that had
    // already unloaded when a later one refuses stay unloaded.
    bool AskToClose(int mode) override;
    bool RunUnload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class Form;

    QMdiSubWindow* adoptChild(Form& child);
    // Runs Qt's showing of a child (a show, a change of state); an activation of the child by the work
    // area on the way is handed to the child once the call has returned.
    void whileShowing(Form& child, const std::function<void()>& show);
    void activateChild(Form& child);
    void childHidden(Form& child);
    void activateNextAfter(Form& child);
    void keepOwnTitle();
    void keepLayoutStill();
    void checkChildButtons();
    void keepChildButtons();
    void setActiveChild(Form* child);
    Form* formOf(QMdiSubWindow* sub) const;
    void tile(bool horizontal);
    void arrangeIcons();
    void restack();

    QMainWindow* main_ = nullptr;
    QMdiArea* area_ = nullptr;
    QPointer<Form> activeChild_;
    bool activating_ = false;
    QPointer<QMdiSubWindow> showing_;    // the child whose showing whileShowing runs
    bool activatedWhileShowing_ = false; // and whether the area activated it meanwhile
    bool keepingButtons_ = false;        // keepChildButtons is queued
    bool keepingTitle_ = false;          // keepChildButtons is changing the title
    // The frame's own caption: a maximised child adds its name to the title shown, and the work area
    // puts back the name of a child closed while maximised (on hiding another child, on deleting it).
    QString ownCaption_;
};

// The loaded frame, or nullptr.
MdiFrame* MainFrame();

} // namespace ui
