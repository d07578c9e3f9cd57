#pragma once
// Nobody sits at a bench: every question is printed and answered Cancel, and no dialog waits.
#include "platform/ui/Form.h"
#include "platform/ui/Modal.h"
#include <cstdio>
#include <optional>

namespace bench {

class NoUser : public ui::ModalHandler {
public:
    int Message(const QString& prompt, int, const QString&) override {
        std::fprintf(stderr, "question: %s\n", qPrintable(prompt));
        return ui::vbCancel;
    }
    void SystemMessage(const QString& prompt, const QString&) override {
        std::fprintf(stderr, "notice: %s\n", qPrintable(prompt));
    }
    QString Input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> File(const ui::FileRequest&) override { return std::nullopt; }
    void ModalForm(ui::Form& form) override { form.Hide(); }
    ui::Menu* Popup(ui::Menu&, ui::Menu*) override { return nullptr; }
};

} // namespace bench
