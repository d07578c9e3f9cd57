#pragma once
// A window's first look at the keys pressed in it (the old KeyPreview): every key pressed while a
// control of the window has the focus reaches KeyDown before that control sees it; setting KeyCode to
// 0 swallows the key.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui {

class KeyPreview : public QObject {
public:
    explicit KeyPreview(QWidget& window);
    ~KeyPreview() override;

    std::function<void(int& KeyCode, int Shift)> KeyDown;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool isOurs(QObject* watched) const;

    QPointer<QWidget> window_;
};

} // namespace ui
