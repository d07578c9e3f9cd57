// Every window the program can open, walked control by control: no caption, label, button, check box
// or title is wider than what its control shows.
#include "clients/frmClientDetails.h"
#include "clients/frmCorrectNameFields.h"
#include "core/frmLogin.h"
#include "core/frmSelectDate.h"
#include "core/frmSplash.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/frmMain.h"
#include "frame/frmSearch.h"
#include "graphs/frmGraphs.h"
#include "import/frmImport.h"
#include "import/frmImportOptions.h"
#include "import/frmMultiClients.h"
#include "legacy_import_export/frmBrowseData.h"
#include "legacy_import_export/frmExport.h"
#include "legacy_import_export/frmImportOld.h"
#include "options/frmDetails.h"
#include "options/frmOptions.h"
#include "options/frmReminder.h"
#include "options/frmTip.h"
#include "templates/frmIDTemplates.h"
#include "templates/frmTemplateSetup.h"
#include "templates/frmWordWarning.h"
#include "tests/frame/FrameFixture.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <functional>

namespace {

QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// What of `w`'s text the user cannot see; empty when it all shows.
QString Clipped(const QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->textFormat() == Qt::RichText ? QString() : Shown(label->text());
        if (text.isEmpty() || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap()) {
            const QRect needed = fm.boundingRect(room.x(), room.y(), room.width(), 100000,
                                                 Qt::TextWordWrap | int(label->alignment()), text);
            return needed.height() > room.height() + 1 ? text : QString();
        }
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (fm.horizontalAdvance(line) > room.width() + 1)
                return line;
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = Shown(button->text());
        if (text.isEmpty())
            return {};
        int extra = 6; // the button's frame
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            extra = w->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                    w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
        return fm.horizontalAdvance(text) + extra > w->width() ? text : QString();
    }
    return {};
}

struct Window {
    const char* name;
    std::function<ui::Form&()> open;
};

TEST_F(FrameTest, NoWindowClipsItsTexts) {
    SeedBook();
    SeedAction();
    StartWith("frmMain");
    ExpectImportOpening(2); // the two imports
    const Window windows[] = {
        {"frmMain", []() -> ui::Form& { return ui::Get<frmMain>(); }},
        {"frmClient", []() -> ui::Form& { return ui::Get<frmClient>(); }},
        {"frmClientDetails", []() -> ui::Form& { return ui::Get<frmClientDetails>(); }},
        {"frmCorrectNameFields", []() -> ui::Form& { return ui::Get<frmCorrectNameFields>(); }},
        {"frmLogin", []() -> ui::Form& { return ui::Get<frmLogin>(); }},
        {"frmSelectDate", []() -> ui::Form& { return ui::Get<frmSelectDate>(); }},
        {"frmSplash", []() -> ui::Form& { return ui::Get<frmSplash>(); }},
        {"frmSearch", []() -> ui::Form& { return ui::Get<frmSearch>(); }},
        {"frmExplorerStyle", []() -> ui::Form& { return ui::Get<frmExplorerStyle>(); }},
        {"frmGraphs", []() -> ui::Form& { return ui::Get<frmGraphs>(); }},
        {"frmGraphSetup", []() -> ui::Form& { return ui::Get<frmGraphSetup>(); }},
        {"frmImport", []() -> ui::Form& { return ui::Get<frmImport>(); }},
        {"frmImportXA", []() -> ui::Form& { return ui::Get<frmImportXA>(); }},
        {"frmImportOptions", []() -> ui::Form& { return ui::Get<frmImportOptions>(); }},
        {"frmMultiClients", []() -> ui::Form& { return ui::Get<frmMultiClients>(); }},
        {"frmImportOld", []() -> ui::Form& { return ui::Get<frmImportOld>(); }},
        {"frmExport", []() -> ui::Form& { return ui::Get<frmExport>(); }},
        {"frmBrowseData", []() -> ui::Form& { return ui::Get<frmBrowseData>(); }},
        {"frmDetails", []() -> ui::Form& { return ui::Get<frmDetails>(); }},
        {"frmOptions", []() -> ui::Form& { return ui::Get<frmOptions>(); }},
        {"frmProperties", []() -> ui::Form& { return ui::Get<frmProperties>(); }},
        {"frmAbout1", []() -> ui::Form& { return ui::Get<frmAbout1>(); }},
        {"frmTour", []() -> ui::Form& { return ui::Get<frmTour>(); }},
        {"frmReminder", []() -> ui::Form& { return ui::Get<frmReminder>(); }},
        {"frmTip", []() -> ui::Form& { return ui::Get<frmTip>(); }},
        {"frmTemplateSetup", []() -> ui::Form& { return ui::Get<frmTemplateSetup>(); }},
        {"frmChangeRange", []() -> ui::Form& { return ui::Get<frmChangeRange>(); }},
        {"frmIDTemplates", []() -> ui::Form& { return ui::Get<frmIDTemplates>(); }},
        {"frmWordWarning", []() -> ui::Form& { return ui::Get<frmWordWarning>(); }},
        {"frmDebtors", []() -> ui::Form& { return ui::Get<frmDebtors>(); }},
        {"frmSelectTemplates", []() -> ui::Form& { return ui::Get<frmSelectTemplates>(); }},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        ui::Form& form = window.open();
        if (!form.IsLoaded())
            continue; // a window that had nothing to show unloaded itself
        // A title bar shows an icon and up to three buttons beside the title.
        if (!form.MDIChild() && !(form.windowFlags() & Qt::FramelessWindowHint)) {
            form.Show();
            EXPECT_LE(ui::TitleWidth(form), form.width())
                << window.name << ": title \"" << form.Caption().toStdString() << "\"";
        }
        // SOLVANTO_GRAB_DIR=<folder> keeps a picture of every window walked, to look at.
        if (const QString grabs = qEnvironmentVariable("SOLVANTO_GRAB_DIR"); !grabs.isEmpty()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop would
            form.grab().save(grabs + "/" + window.name + ".png");
        }
        for (const QWidget* w : form.findChildren<QWidget*>()) {
            const QString clipped = Clipped(w);
            EXPECT_TRUE(clipped.isEmpty())
                << window.name << ": \"" << clipped.toStdString() << "\" (" << w->metaObject()->className()
                << " " << w->width() << "x" << w->height() << ")";
        }
    }
}

} // namespace
