#include "platform/ui/StatusBar.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The room QStatusBar leaves between its items, kept between the panels.
constexpr int PanelGap = 6;

// A panel's label. Its text is drawn cut with "…" at its end where the panel is narrower than the text,
// so that it stays inside its own panel.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }

    // The width in pixels the panel asks for; -1 for the spring panel, which takes the spare width.
    int wanted = -1;

    bool showsPicture() const { return !pixmap().isNull(); }

    // The width at which the whole text shows: what the frame, margin and indent take, and the text.
    int wholeWidth() const {
        if (showsPicture())
            return QLabel::sizeHint().width();
        const int chrome = width() - textArea().width();
        return chrome + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    }

    QString shownText() const {
        return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, textArea().width()));
    }
    QRect shownTextRect() const {
        return style()->itemTextRect(fontMetrics(), textArea(), textFlags(), isEnabled(), shownText());
    }

    // The layout of the bar decides the widths; a panel may become as narrow as it must.
    QSize sizeHint() const override {
        return {wanted >= 0 ? wanted : wholeWidth(), QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (showsPicture()) {
            QLabel::paintEvent(e); // a picture is clipped at the panel's edge
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemText(&painter, textArea(), textFlags(), palette(), isEnabled(), shownText(),
                              foregroundRole());
    }

private:
    int textFlags() const { return int(QStyle::visualAlignment(layoutDirection(), alignment())); }

    // Where QLabel lays out its text: inside the frame and margin, and, for a framed label without an
    // indent of its own, half an "x" away from the frame on the aligned side.
    QRect textArea() const {
        QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        int indent = this->indent();
        if (indent < 0 && frameWidth() > 0)
            indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
        if (indent > 0) {
            const int align = textFlags();
            if (align & Qt::AlignLeft)
                area.setLeft(area.left() + indent);
            if (align & Qt::AlignRight)
                area.setRight(area.right() - indent);
            if (align & Qt::AlignTop)
                area.setTop(area.top() + indent);
            if (align & Qt::AlignBottom)
                area.setBottom(area.bottom() - indent);
        }
        return area;
    }
};

// Every panel's label is a PanelLabel.
PanelLabel* panelLabel(QLabel* label) {
    return static_cast<PanelLabel*>(label);
}

// Lays the panels side by side. While the bar has room each panel has its width and the spring panel
// the rest. A narrower bar first takes the spring panel's spare width, then shrinks the text panels in
// proportion to their widths (the spring panel's being that of its text) while pictures keep theirs;
// what still does not fit is cut off at the bar's right edge. No panel reaches into the next one.
class PanelRow : public QLayout {
public:
    explicit PanelRow(QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(PanelGap);
    }
    ~PanelRow() override {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    QSize sizeHint() const override {
        const std::vector<PanelLabel*> panels = shown();
        int width = spacing() * std::max(0, int(panels.size()) - 1);
        for (const PanelLabel* p : panels)
            width += p->sizeHint().width();
        return {width, height()};
    }
    QSize minimumSize() const override { return {0, height()}; }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const std::vector<PanelLabel*> panels = shown();
        if (panels.empty())
            return;
        const QRect area = contentsRect();
        const int room = std::max(0, area.width() - spacing() * (int(panels.size()) - 1));
        std::vector<int> widths;
        int wanted = 0;
        int pictures = 0;
        for (const PanelLabel* p : panels) {
            widths.push_back(p->sizeHint().width());
            wanted += widths.back();
            if (p->showsPicture())
                pictures += widths.back();
        }
        if (wanted <= room) {
            const auto spring =
                std::find_if(panels.begin(), panels.end(), [](auto* p) { return p->wanted < 0; });
            if (spring != panels.end())
                widths[size_t(spring - panels.begin())] += room - wanted;
        } else {
            // Each text panel gets its share of the room left by the pictures; the rounding is carried
            // along so that the shares add up to that room.
            const qint64 textRoom = std::max(0, room - pictures);
            const qint64 textWanted = wanted - pictures;
            qint64 before = 0;
            int given = 0;
            for (size_t i = 0; i < panels.size(); ++i) {
                if (panels[i]->showsPicture())
                    continue;
                before += widths[i];
                const int upTo = textWanted > 0 ? int(before * textRoom / textWanted) : 0;
                widths[i] = upTo - given;
                given = upTo;
            }
        }
        int x = area.left();
        for (size_t i = 0; i < panels.size(); ++i) {
            const int width = std::clamp(area.right() + 1 - x, 0, widths[i]);
            panels[i]->setGeometry(x, area.top(), width, area.height());
            x += width + spacing();
        }
    }

private:
    std::vector<PanelLabel*> shown() const {
        std::vector<PanelLabel*> panels;
        for (QLayoutItem* item : items_)
            if (auto* label = static_cast<PanelLabel*>(item->widget()); label && !label->isHidden())
                panels.push_back(label);
        return panels;
    }
    // As high as the highest panel, hidden ones included, so that the bar keeps its height when panels
    // are hidden and shown.
    int height() const {
        int highest = 0;
        for (QLayoutItem* item : items_)
            if (QWidget* label = item->widget())
                highest = std::max(highest, label->minimumSizeHint().height());
        return highest;
    }

    QList<QLayoutItem*> items_;
};

} // namespace

StatusPanel::StatusPanel(const QString& key, int index, int style, QLabel* label)
    : key_(key), index_(index), style_(style), label_(label) {}

QString StatusPanel::Text() const {
    return label_->text();
}
void StatusPanel::SetText(const QString& text) {
    label_->setText(text);
}
double StatusPanel::Width() const {
    const int wanted = panelLabel(label_)->wanted;
    return toTwips(wanted >= 0 ? wanted : label_->width());
}
void StatusPanel::SetWidth(double twips) {
    panelLabel(label_)->wanted = std::max(0, toPx(twips));
    label_->updateGeometry();
}
QString StatusPanel::shownText() const {
    return panelLabel(label_)->shownText();
}
QRect StatusPanel::shownTextRect() const {
    return panelLabel(label_)->shownTextRect();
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
      panelRow_(new QWidget), clock_(new QTimer(this)) {
    auto* bar = static_cast<QStatusBar*>(widget());
    // The panels sit in a row of their own that the bar may squeeze to nothing, so that the row, not the
    // bar's layout (which keeps its items at least as wide as their texts), decides how narrow they get.
    new PanelRow(panelRow_);
    bar->addPermanentWidget(panelRow_, 1);
    if (auto* main = qobject_cast<QMainWindow*>(parent))
        main->setStatusBar(bar);
    connect(clock_, &QTimer::timeout, this, [this] { RefreshPanels(); });
}

StatusBar::~StatusBar() = default;

StatusPanel& StatusBar::Add(const QString& key, int style, const QString& text, double width) {
    if (!key.isEmpty() && Find(key))
        RaiseControlError(ctlerr::KeyNotUnique);
    auto* label = new PanelLabel(text, panelRow_);
    panelRow_->layout()->addWidget(label);
    label->show();
    // The first text panel takes the spare width, as the old bar's spring panel did.
    const bool spring = style == sbrText && panels_.empty();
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
