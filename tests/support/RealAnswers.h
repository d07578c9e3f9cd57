#pragma once
// The user answering the program's real boxes and dialogs (with testsupport::RealDialogs in place): each
// one the program shows is answered in turn, once it has the keys (under a window manager, the display's
// too, so that keys typed on the display reach it), by the next answer, which must close it. Answers run
// from the box's own loop, as the user's keys and clicks do; a box that an answer which failed left up is
// closed, so that the test goes on.
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

class RealAnswers {
public:
    using Answer = std::function<void(QWidget& box)>;

    explicit RealAnswers(std::vector<Answer> answers)
        : answers_(std::move(answers)), onDisplay_(WindowManagerRuns()) {
        QObject::connect(&look_, &QTimer::timeout, [this] { look(); });
        look_.start(10);
    }
    // A box left unanswered, or one more than the answers, fails the test.
    ~RealAnswers() { EXPECT_EQ(next_, answers_.size()) << "not every box that was to be answered came up"; }
    RealAnswers(const RealAnswers&) = delete;
    RealAnswers& operator=(const RealAnswers&) = delete;

    size_t Answered() const { return next_; }

private:
    void look() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || box == answering_)
            return;
        if (next_ >= answers_.size()) {
            ADD_FAILURE() << "a box that nobody answers: \"" << box->windowTitle().toStdString() << "\"";
            answering_ = box;
            box->close();
            return;
        }
        answering_ = box;
        if (!MakeActive(*box) || (onDisplay_ && !Eventually([box] { return HasDisplayFocus(*box); })))
            ADD_FAILURE() << "the box \"" << box->windowTitle().toStdString() << "\" never took the keys";
        answers_[next_++](*box);
        if (answering_ && answering_->isVisible() && ::testing::Test::HasFailure())
            answering_->close();
    }

    std::vector<Answer> answers_;
    bool onDisplay_;
    size_t next_ = 0;
    QPointer<QWidget> answering_;
    QTimer look_;
};

} // namespace testsupport
