#pragma once
// The status bar: panels found by key (or 1-based index) with Text, Width in twips and Visible.
// Date and time panels show the clock; the key-state panels show their key's name. A panel has its Width
// while the bar has room; a narrower bar shrinks the panels and cuts their texts with "…", and never
// lets one panel run into the next.
#include "platform/ui/Control.h"
#include <memory>

class QLabel;
class QStatusBar;
class QTimer;

namespace ui {

// Panel styles.
constexpr int sbrText = 0;
constexpr int sbrCaps = 1;
constexpr int sbrNum = 2;
constexpr int sbrIns = 3;
constexpr int sbrScrl = 4;
constexpr int sbrTime = 5;
constexpr int sbrDate = 6;

class StatusPanel {
public:
    const QString& Key() const { return key_; }
    int Index() const { return index_; } // 1-based
    int Style() const { return style_; }
    QString Text() const;
    void SetText(const QString& text);
    double Width() const;
    void SetWidth(double twips);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    QString ToolTipText() const;
    void SetToolTipText(const QString& text);
    QLabel* label() const { return label_; }
    // The text as the panel shows it at its present width (cut with "…" where the whole does not fit),
    // and where it is drawn, in the label's coordinates.
    QString shownText() const;
    QRect shownTextRect() const;

private:
    friend class StatusBar;
    StatusPanel(const QString& key, int index, int style, QLabel* label);

    QString key_;
    int index_;
    int style_;
    QLabel* label_;
    bool visible_ = true;
};

class StatusBar : public Control {
public:
    // On a QMainWindow (the frame's) the bar docks at its bottom.
    explicit StatusBar(QWidget* parent);
    ~StatusBar() override;

    StatusPanel& Add(const QString& key, int style = sbrText, const QString& text = QString(),
                     double width = 1440);
    // Raises 35601 for a key or index that names no panel.
    StatusPanel& Panels(const QString& key);
    StatusPanel& Panels(int index);
    // The panel with this key, or nullptr.
    StatusPanel* Find(const QString& key);
    int Count() const { return int(panels_.size()); }

    std::function<void(StatusPanel& Panel)> PanelClick;
    std::function<void(StatusPanel& Panel)> PanelDblClick;

    // Fills the clock and key-state panels (a timer does so every second).
    void RefreshPanels();

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    std::vector<std::unique_ptr<StatusPanel>> panels_;
    QWidget* panelRow_;
    QTimer* clock_;
};

} // namespace ui
