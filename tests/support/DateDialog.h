#pragma once
// Plays the user on the program's date dialog. Header only: the tests that use it link the core.
#include "core/frmSelectDate.h"
#include <QDate>
#include <functional>

namespace testsupport {

// A scripted answer to `frmSelectDate`: the date, then OK; no date for Cancel.
inline std::function<void(ui::Form&)> AnswerDate(const QDate& date) {
    return [date](ui::Form& form) {
        auto& dialog = static_cast<frmSelectDate&>(form);
        if (!date.isValid()) {
            dialog.cmdCancel.Press();
            return;
        }
        dialog.Calendar1.SetValue(date);
        dialog.cmdOK.Press();
    };
}

} // namespace testsupport
