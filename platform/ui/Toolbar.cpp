/*
 * Puts keyed buttons on a QToolBar, each a wrapper around one QAction that holds its tooltip,
 * enabled and visible state. A triggered action goes through Press(), which hands the button to
 * the toolbar's ButtonClick. Pictures take the other direction: a button stores an index and asks
 * its toolbar's image source for the icon.
 */
#include "platform/ui/Toolbar.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Form.h"
#include <QAction>
#include <QMainWindow>
#include <QToolBar>

namespace ui {

ToolbarButton::ToolbarButton(Toolbar& bar, const QString& key, int index, QAction* action)
    : bar_(bar), key_(key), index_(index), action_(action) {
    QObject::connect(action_, &QAction::triggered, action_, [this] { Guard([this] { Press(); }); });
}

QString ToolbarButton::ToolTipText() const {
    return action_->toolTip();
}
void ToolbarButton::SetToolTipText(const QString& text) {
    action_->setToolTip(text);
}

void ToolbarButton::SetImage(int image) {
    image_ = image;
    action_->setIcon(bar_.imageAt(image));
}

bool ToolbarButton::Enabled() const {
    return action_->isEnabled();
}
void ToolbarButton::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}
bool ToolbarButton::Visible() const {
    return action_->isVisible();
}
void ToolbarButton::SetVisible(bool visible) {
    action_->setVisible(visible);
}

void ToolbarButton::Press() {
    if (Enabled() && Visible() && bar_.ButtonClick)
        bar_.ButtonClick(*this);
}

Toolbar::Toolbar(QWidget* parent)
    : Control(new QToolBar, qobject_cast<QMainWindow*>(parent) ? nullptr : parent, vbButtonText,
              vbButtonFace) {
    if (auto* main = qobject_cast<QMainWindow*>(parent))
        main->addToolBar(bar());
}

Toolbar::~Toolbar() = default;

QToolBar* Toolbar::bar() const {
    return static_cast<QToolBar*>(widget());
}

ToolbarButton& Toolbar::Add(const QString& key, const QString& toolTip, int image) {
    // Keys are compared without regard to case, and an empty key is exempt, so several buttons may
    // go without one.
    for (const auto& b : buttons_)
        if (!key.isEmpty() && b->Key().compare(key, Qt::CaseInsensitive) == 0)
            RaiseControlError(ctlerr::KeyNotUnique);
    QAction* action = bar()->addAction(QString());
    // Count() is read before the button is stored, so the first button gets index 1.
    buttons_.push_back(std::unique_ptr<ToolbarButton>(new ToolbarButton(*this, key, Count() + 1, action)));
    buttons_.back()->SetToolTipText(toolTip);
    buttons_.back()->SetImage(image);
    return *buttons_.back();
}

ToolbarButton& Toolbar::Buttons(const QString& key) {
    for (const auto& b : buttons_)
        if (b->Key().compare(key, Qt::CaseInsensitive) == 0)
            return *b;
    RaiseControlError(ctlerr::ElementNotFound);
}

ToolbarButton& Toolbar::Buttons(int index) {
    if (index < 1 || index > Count())
        RaiseControlError(ctlerr::IndexOutOfBounds);
    return *buttons_[size_t(index - 1)];
}

void Toolbar::SetImageSource(std::function<QIcon(int)> source) {
    images_ = std::move(source);
    // Setting each button's own index again makes it fetch its icon from the new source.
    for (const auto& b : buttons_)
        b->SetImage(b->Image());
}

QIcon Toolbar::imageAt(int index) const {
    // An index of 0 or less, or no source yet, gives an empty icon.
    return index > 0 && images_ ? images_(index) : QIcon();
}

} // namespace ui
