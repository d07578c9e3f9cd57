#pragma once
// A bench's program around the windows: the offscreen platform, a scratch folder whose settings and
// temporary files are its own, and nobody at the keyboard.
#include "core/Msg.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Form.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace bench {

class OffscreenProgram {
public:
    OffscreenProgram(int& argc, char** argv) : prepared_(prepare(dir_)), app_(argc, argv) {}
    const QTemporaryDir& dir() const { return dir_; }

private:
    static bool prepare(const QTemporaryDir& dir) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        return true;
    }
    QTemporaryDir dir_;
    bool prepared_;
    QApplication app_;
};

// The program's questions go to `answers`, in the region the tests pin (en_GB).
inline void AnswerWith(ui::ModalHandler& answers) {
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ui::SetModalHandler(&answers);
    msg::Install();
}

// Nobody sits at a bench: every question is printed and answered Cancel, and no dialog waits.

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
