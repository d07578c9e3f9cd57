// Every window the program can open, walked control by control: no caption, label, button, check box
// or title is wider than what its control shows.
#include "tests/frame/EveryWindow.h"
#include "tests/frame/FrameFixture.h"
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

TEST_F(FrameTest, NoWindowClipsItsTexts) {
    SeedBook();
    SeedAction();
    StartWith("frmMain");
    ExpectImportOpening(2); // the two imports
    for (const Window& window : EveryWindow()) {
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
