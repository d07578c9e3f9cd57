#pragma once
// The modal "Template Setup" window: the actions of one identifier group in a list that is the
// window's working copy, the editors of the selected action (name, day range, file), the catalogue of
// default templates, and the checks that keep the window open until the stored actions can serve the
// debt tracker.
#include "core/UserDatabase.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextBox.h"
#include "templates/frmChangeRange.h"
#include <QStringList>
#include <functional>
#include <memory>

namespace db {
class Database;
class Recordset;
} // namespace db

class frmTemplateSetup : public ui::Form {
    Q_OBJECT
public:
    frmTemplateSetup();

    ui::Label Label2;
    ui::ListView lstTemplatesView;
    ui::ComboBox cboIdentifiers;
    ui::CommandButton cmdChange;
    ui::CommandButton cmdNew;
    ui::CommandButton cmdSave;
    ui::CommandButton cmdEdit;
    ui::CommandButton cmdDelete;
    ui::CommandButton cmdCancel;
    ui::Label Label3;
    ui::TextBox txtTemplateName;
    ui::Frame Frame1;
    ui::Slider SliderDayFrom;
    ui::TextBox txtDayFrom;
    ui::Slider SliderDayTo;
    ui::TextBox txtDayTo;
    ui::Label Label4;
    ui::TextBox txtFilename;
    ui::CommandButton cmdBrowse;
    ui::Frame Frame2;
    ui::ListView ListView1;
    ui::CommandButton cmdView;
    ui::CommandButton cmdDefDelete;

    ui::Label& Label1(int i) { return i == 0 ? Label1_0_ : Label1_1_; }
    ui::Label& lblNumber(int i);

    // The group and the list.
    void RefreshActions();
    void ShowSelectedAction(ui::ListItem* Item);
    void EnableEditors(bool Enabled);
    void ShowSetupPopup(int Button, int Shift, float X, float Y);
    void CopyGeneralActionsToIdentifier(db::Recordset& source, db::Recordset& target);
    void CheckUnsavedActions(bool OfferCancel, int& Cancel);

    // The catalogue of default templates.
    void LoadDefaultTemplates();
    void lstTemplatesView_DragDrop(ui::Control& Source, float X, float Y);
    void txtFilename_DragDrop(ui::Control& Source, float X, float Y);
    void cmdView_MouseUp(int Button, int Shift, float X, float Y);

    // The day-range limits.
    void DoGetTheSettings();

    // Handlers.
    void cboIdentifiers_Click();
    void cboIdentifiers_GotFocus();
    void lstTemplatesView_ItemClick(ui::ListItem& Item);
    void lstTemplatesView_AfterLabelEdit(int& Cancel, const QString& NewString);
    void lstTemplatesView_DblClick();
    void lstTemplatesView_OLEDragDrop(const QStringList& Files);
    void txtTemplateName_Change();
    void txtFilename_Change();
    void txtFilename_OLEDragDrop(const QStringList& Files);
    void cmdChange_Click();
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdEdit_Click();
    void cmdBrowse_Click();
    void cmdCancel_Click();
    void cmdView_Click();
    void cmdView_MouseDown(int Button);
    void cmdDefDelete_Click();
    void ListView1_ColumnClick(ui::ColumnHeader& ColumnHeader);
    void ListView1_ItemClick();
    void ListView1_KeyDown(int KeyCode, int Shift);
    void ListView1_MouseDown(int Button);
    void ListView1_MouseMove(int Button);
    void SliderDayFrom_Change();
    void SliderDayTo_Change();
    void txtDayFrom_Change();
    void txtDayTo_Change();
    void txtDayFrom_GotFocus();
    void txtDayTo_GotFocus();
    void txtDayFrom_LostFocus();
    void txtDayTo_LostFocus();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;

private:
    // The user database, the shown group's actions and the table Templates opened for inserting, after
    // the general actions were copied for an identifier that has none of its own yet.
    struct GroupCopy {
        core::UserDb database;
        std::unique_ptr<db::Recordset> rows;
        std::unique_ptr<db::Recordset> table;
        void close();
    };
    // Copies the general actions for an identifier that has none of its own yet, then runs `change` on
    // the copy, both in one transaction of the user database, and closes it.
    void changeGroup(const std::function<void(GroupCopy&)>& change);

    void layOut();
    void wire();
    void wirePopupSources();
    // The quoted text of the group combo, as an identifier list holds it.
    QString quotedGroup() const;
    bool identifierGroup() const;
    void addActionItem(db::Recordset& row);
    void addCatalogueRow(db::Recordset& row);
    void addLooseFiles();
    bool showFirstNamed(const QString& name, bool exactCase);
    ui::ListItem* firstSelected() const;
    ui::ListItem& theSelectedAction(ui::ListItem& given);
    void fillEditorsFrom(ui::ListItem& item);
    void blankEditors(int selected);
    // Puts a path into the file box, which shows the path's end.
    void showFile(const QString& path);
    void writeDayRange();
    bool dayToOpenEnded() const;
    int dayFromMaximum() const;
    QString openEndText() const;
    bool saveChecksPass();
    void saveEntry(db::Database& database, ui::ListItem& item);
    bool deleteEntry(db::Database& database, ui::ListItem& item, bool wholeList);
    void insertDefaultAsAction(db::Recordset& table, ui::ListItem& entry);
    void insertFileAsAction(db::Recordset& table, const QString& file);
    bool differsFromRow(ui::ListItem& item, db::Recordset& row) const;
    bool validateActions(db::Database& database);
    void selectByName(const QString& name);
    QString chooseCopyTarget(const QString& current);
    bool copyOverTarget(const QString& source, const QString& target);
    QString catalogueFile(ui::ListItem& entry, const QString& folder) const;

    ui::Label Label1_0_;
    ui::Label Label1_1_;
    ui::Label lblNumber0_;
    ui::Label lblNumber1_;
    ui::Label lblNumber2_;
    ui::Label lblNumber3_;
    bool rangeShown_ = true; // the selected action's range is within the sliders
    // The selected action ends on the very day the Day End slider's top stands for: the slider shows
    // that day, not the open end, until the user moves the end.
    bool endBoundedAtTop_ = false;

public:
    bool mLoading = false;
};
