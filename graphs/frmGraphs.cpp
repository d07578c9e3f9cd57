#include "graphs/frmGraphs.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "platform/ui/Menu.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>

GraphChart::GraphChart(QWidget* parent) : PictureBox(parent) {
    SetName(QStringLiteral("MSChart1"));
}

void GraphChart::EditCopy() {
    QApplication::clipboard()->setPixmap(widget()->grab());
}

void GraphChart::EditPaste() {
    SetPicture(QApplication::clipboard()->pixmap());
}

frmGraphs::frmGraphs()
    : Form(QStringLiteral("frmGraphs"), Kind::MdiChild), TabStrip1(this), picOptions(this), MSChart1(this) {
    SetCaption(QStringLiteral("Graphs"));
    TabStrip1.Move(120, 120, 6000, 375);
    MSChart1.Move(120, 600, 4000, 3000);
    picOptions.Move(4200, 600, 1900, 3000);
    picOptions.SetVisible(false);
}

void frmGraphs::Form_Load() {
    GetTabs();
}

void frmGraphs::ShowOptions() {
    picOptions.SetVisible(true);
}

void frmGraphs::HideOptions() {
    picOptions.SetVisible(false);
}

void frmGraphs::GetTabs() {
    TabStrip1.Tabs().Clear();
    const QStringList files =
        QDir(core::AppPath + QStringLiteral("Graphs")).entryList({QStringLiteral("*.gph")});
    for (const QString& file : files)
        TabStrip1.Tabs().Add(QString(), file.chopped(4));
}

namespace {
void EnableGraphEntries(bool enabled) {
    core::Frame* frame = core::TheFrame();
    if (!frame)
        return;
    frame->MenuItem(core::FrameMenu::OptionsShow).SetEnabled(enabled);
    frame->MenuItem(core::FrameMenu::OptionsHide).SetEnabled(enabled);
}
} // namespace

void frmGraphs::Form_Activate() {
    EnableGraphEntries(true);
}

void frmGraphs::Form_Deactivate() {
    EnableGraphEntries(false);
}
