#include "templates/frmTemplateSetup.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "platform/db/Db.h"

frmTemplateSetup::frmTemplateSetup()
    : Form(QStringLiteral("frmTemplateSetup")), lstTemplatesView(this), ListView1(this), txtFilename(this),
      lblRange(this), cmdSave(this, QStringLiteral("&Save")), cmdNew(this, QStringLiteral("&New")),
      cmdBrowse(this, QStringLiteral("...")), cmdView(this, QStringLiteral("&View")),
      cmdDefDelete(this, QStringLiteral("&Delete")) {
    SetCaption(QStringLiteral("Template Setup"));
    lstTemplatesView.Move(120, 120, 3000, 2000);
    ListView1.Move(3240, 120, 3000, 2000);
    txtFilename.Move(120, 2240, 3000, 315);
    lblRange.Move(3240, 2240, 3000, 255);
    int left = 120;
    for (ui::CommandButton* button : {&cmdSave, &cmdNew, &cmdBrowse, &cmdView, &cmdDefDelete}) {
        button->Move(left, 2700, 1100, 375);
        left += 1200;
    }
    cmdView.MouseUp = [this](int button, int shift, float x, float y) {
        cmdView_MouseUp(button, shift, x, y);
    };
}

void frmTemplateSetup::lstTemplatesView_DragDrop(ui::Control& Source, float, float) {
    if (&Source != &ListView1)
        return;
    for (int i = 1; i <= ListView1.ListItems().Count(); ++i)
        if (ListView1.ListItems()(i).Selected())
            lstTemplatesView.AddItem(ListView1.ListItems()(i).Text());
}

void frmTemplateSetup::txtFilename_DragDrop(ui::Control& Source, float, float) {
    if (&Source == &ListView1 && ListView1.SelectedItem())
        txtFilename.SetText(ListView1.SelectedItem()->SubItems(2));
}

void frmTemplateSetup::cmdView_MouseUp(int Button, int, float, float) {
    if (cmdView.Tag() == QLatin1String("Word") && Button == 2 && ListView1.SelectedItem())
        WINDOWS::OpenInWordProcessor(core::AppPath + QStringLiteral("Templates/") +
                                     ListView1.SelectedItem()->SubItems(2));
    cmdView.SetTag(QString());
}

void frmTemplateSetup::DoGetTheSettings() {
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    auto settings = database->OpenRecordset(QStringLiteral("Settings"));
    if (!settings->EOF_())
        lblRange.SetCaption(Solvanto_Source::TrimNull(settings->Field(QStringLiteral("TemplateDayMin"))) +
                            QStringLiteral(" - ") +
                            Solvanto_Source::TrimNull(settings->Field(QStringLiteral("TemplateDayMax"))));
    settings.reset();
    database->Close();
}
