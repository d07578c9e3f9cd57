#pragma once
// The toolbar: buttons found by key, each with a tag, a tooltip, a picture taken by its 1-based index
// from the window's image source, and its enabled state. A click raises ButtonClick with the button.
#include "platform/ui/Control.h"
#include <QIcon>
#include <memory>

class QAction;
class QToolBar;

namespace ui {

class Toolbar;

class ToolbarButton {
public:
    const QString& Key() const { return key_; }
    int Index() const { return index_; } // 1-based
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    QString ToolTipText() const;
    void SetToolTipText(const QString& text);
    int Image() const { return image_; }
    void SetImage(int image);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    // The user presses the button: ButtonClick runs when it is enabled and visible.
    void Press();
    QAction* Action() const { return action_; }

private:
    friend class Toolbar;
    ToolbarButton(Toolbar& bar, const QString& key, int index, QAction* action);

    Toolbar& bar_;
    QString key_;
    int index_;
    QAction* action_;
    QString tag_;
    int image_ = 0;
};

class Toolbar : public Control {
public:
    // On a QMainWindow (the frame's) the toolbar docks at its top.
    explicit Toolbar(QWidget* parent);
    ~Toolbar() override;

    ToolbarButton& Add(const QString& key, const QString& toolTip = QString(), int image = 0);
    // Raises 35601 for a key or index that names no button.
    ToolbarButton& Buttons(const QString& key);
    ToolbarButton& Buttons(int index);
    int Count() const { return int(buttons_.size()); }

    // Where button pictures come from (the window's image list), by 1-based index.
    void SetImageSource(std::function<QIcon(int index)> source);

    std::function<void(ToolbarButton& Button)> ButtonClick;

    QToolBar* bar() const;

private:
    friend class ToolbarButton;
    QIcon imageAt(int index) const;

    std::vector<std::unique_ptr<ToolbarButton>> buttons_;
    std::function<QIcon(int)> images_;
};

} // namespace ui
