#include "platform/ui/OptionButton.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace ui {

namespace {

QAbstractButton* makeOption(int style) {
    if (style == 0)
        return new QRadioButton;
    if (style != 1)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    auto* b = new QPushButton;
    b->setCheckable(true);
    return b;
}

// The option buttons placed directly on one container form one group; Qt's own automatic grouping
// would also take in the buttons of nested containers.
QButtonGroup* groupOf(QWidget* container) {
    const char* const name = "solvantoOptionGroup";
    auto* group = container->findChild<QButtonGroup*>(name, Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QButtonGroup(container);
        group->setObjectName(name);
    }
    return group;
}

} // namespace

OptionButton::OptionButton(QWidget* parent, const QString& caption, int style)
    : Control(makeOption(style), parent, vbButtonText, vbButtonFace, style == 0), style_(style) {
    button()->setText(caption);
    button()->setAutoExclusive(false);
    if (parent)
        groupOf(parent)->addButton(button());
    // Every way the user presses the button (the mouse, Space, its access key) goes down first.
    connect(button(), &QAbstractButton::pressed, this, [this] {
        if (!Value() && BeforeClick)
            userEvent(BeforeClick);
    });
    connect(button(), &QAbstractButton::toggled, this, [this](bool on) {
        if (on && !byCode_ && Click)
            userEvent(Click);
    });
}

QAbstractButton* OptionButton::button() const {
    return static_cast<QAbstractButton*>(widget());
}

QString OptionButton::Caption() const {
    return button()->text();
}
void OptionButton::SetCaption(const QString& caption) {
    button()->setText(caption);
}
bool OptionButton::Value() const {
    return button()->isChecked();
}

void OptionButton::SetValue(bool on) {
    if (on == Value())
        return;
    {
        QScopedValueRollback byCode(byCode_, true);
        // Qt keeps one button of a group on; the old controls could turn all of them off.
        QButtonGroup* group = button()->group();
        if (group)
            group->setExclusive(on);
        button()->setChecked(on);
        if (group)
            group->setExclusive(true);
    }
    if (on && Click)
        Click();
}

bool OptionButton::mouseEvent(QObject* part, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick)
        raiseClicks(part, e, nullptr, DblClick);
    return false;
}

} // namespace ui
