#include "platform/ui/StatusBar.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

namespace ui {

StatusPanel::StatusPanel(const QString& key, int index, int style, QLabel* label)
    : key_(key), index_(index), style_(style), label_(label) {}

QString StatusPanel::Text() const {
    return label_->text();
}
void StatusPanel::SetText(const QString& text) {
    label_->setText(text);
}
double StatusPanel::Width() const {
    return toTwips(label_->width());
}
void StatusPanel::SetWidth(double twips) {
    label_->setFixedWidth(std::max(0, toPx(twips)));
}
QString StatusPanel::ToolTipText() const {
    return label_->toolTip();
}
void StatusPanel::SetToolTipText(const QString& text) {
    label_->setToolTip(text);
}

void StatusPanel::SetVisible(bool visible) {
    visible_ = visible;
    label_->setVisible(visible);
}

StatusBar::StatusBar(QWidget* parent)
    : Control(new QStatusBar, qobject_cast<QMainWindow*>(parent) ? nullptr : parent, vbButtonText,
              vbButtonFace),
      clock_(new QTimer(this)) {
    if (auto* main = qobject_cast<QMainWindow*>(parent))
        main->setStatusBar(static_cast<QStatusBar*>(widget()));
    connect(clock_, &QTimer::timeout, this, [this] { RefreshPanels(); });
}

StatusBar::~StatusBar() = default;

StatusPanel& StatusBar::Add(const QString& key, int style, const QString& text, double width) {
    if (!key.isEmpty() && Find(key))
        RaiseControlError(ctlerr::KeyNotUnique);
    auto* label = new QLabel(text);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The first text panel takes the spare width, as the old bar's spring panel did.
    const bool spring = style == sbrText && panels_.empty();
    static_cast<QStatusBar*>(widget())->addPermanentWidget(label, spring ? 1 : 0);
    watch(label);
    panels_.push_back(std::unique_ptr<StatusPanel>(new StatusPanel(key, Count() + 1, style, label)));
    if (!spring)
        panels_.back()->SetWidth(width);
    if (style != sbrText && !clock_->isActive())
        clock_->start(1000);
    RefreshPanels();
    return *panels_.back();
}

StatusPanel* StatusBar::Find(const QString& key) {
    for (const auto& p : panels_)
        if (p->Key().compare(key, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

StatusPanel& StatusBar::Panels(const QString& key) {
    if (StatusPanel* p = Find(key))
        return *p;
    RaiseControlError(ctlerr::ElementNotFound);
}

StatusPanel& StatusBar::Panels(int index) {
    if (index < 1 || index > Count())
        RaiseControlError(ctlerr::IndexOutOfBounds);
    return *panels_[size_t(index - 1)];
}

void StatusBar::RefreshPanels() {
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& p : panels_) {
        switch (p->Style()) {
        case sbrTime:
            p->SetText(QLocale().toString(now.time(), QLocale::ShortFormat));
            break;
        case sbrDate:
            p->SetText(QLocale().toString(now.date(), QLocale::ShortFormat));
            break;
        case sbrCaps:
            p->SetText(QStringLiteral("CAPS"));
            break;
        case sbrNum:
            p->SetText(QStringLiteral("NUM"));
            break;
        case sbrIns:
            p->SetText(QStringLiteral("INS"));
            break;
        case sbrScrl:
            p->SetText(QStringLiteral("SCRL"));
            break;
        default:
            break;
        }
    }
}

bool StatusBar::mouseEvent(QObject* part, QEvent* e) {
    const bool click = e->type() == QEvent::MouseButtonRelease;
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    if (click || dbl) {
        for (const auto& p : panels_) {
            const auto& handler = dbl ? PanelDblClick : PanelClick;
            if (p->label() == part && handler)
                userEvent([&] { handler(*p); });
        }
    }
    return Control::mouseEvent(part, e);
}

} // namespace ui
