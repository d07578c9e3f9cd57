#pragma once
// What the import and export wizards share: the page picture and text, the Next/Back pair and Cancel
// under two lines, the hidden data control with its grid, the animation of the last step, the list of
// source fields with its three buttons, the file dialog and the frame's progress bar.
#include "platform/datacontrols/DBGrid.h"
#include "platform/datacontrols/DataControl.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Modal.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/ProgressBar.h"
#include <QFrame>
#include <functional>

class WizardBase : public ui::Form {
    Q_OBJECT
public:
    int WizardStep = 0;

    ui::Image Image1;
    ui::Label Label1;
    ui::CommandButton cmdNext0;
    ui::CommandButton cmdNext1;
    ui::CommandButton cmdCancel;
    ui::Frame Frame1;
    ui::OptionButton Option1;
    ui::OptionButton Option2;
    ui::DataControl Data1;
    ui::DBGrid DBGrid1;
    ui::ListBox List1;
    ui::CommandButton cmdBrowseData;
    ui::CommandButton cmdSelectAll;
    ui::CommandButton cmdSelectNone;
    ui::AnimationPlayer ActiveMovie1;
    ui::ProgressBar ProgressBar1;
    ui::CommonDialog CommonDialog1;

    // Index 0 is Next, 1 is Back.
    ui::CommandButton& cmdNext(int index) { return index == 0 ? cmdNext0 : cmdNext1; }

    // The frame's progress bar; the window's own when no frame is there.
    ui::ProgressBar& Progress();
    // How many entries of List1 are ticked.
    int TickedCount() const;

protected:
    WizardBase(const QString& name, const QString& option1, const QString& option2, const QString& frame1);

    // The window's close box does nothing while a step runs (the import or the export above all).
    void Form_QueryUnload(int& cancel, int mode) override {
        if (InStep && mode == ui::vbFormControlMenu)
            cancel = 1;
    }
    // Next (0) or Back (1): runs the window's step, ignoring a press that arrives while a step runs
    // (the steps let events through), so a quick second Next never runs a step inside another.
    void cmdNext_Click(int Index);
    virtual void runStep(int Index) = 0;
    // Hides the controls of the derived window that no page keeps.
    virtual void HidePageControls() {}
    void cmdSelectAll_Click();
    void cmdSelectNone_Click();
    void cmdBrowseData_Click();
    void ActiveMovie1_OpenComplete();

    // Every control hidden but the buttons, the lines and the page text; the buttons enabled.
    void ClearPage();
    // The page text at the picture's top left.
    void PlaceLabelOnPicture();
    // The page text `gap` twips right of the picture (or of the animation).
    void PlaceLabelRightOf(const ui::Control& control, double gap);
    // The page text, its lines broken with LF CR.
    void SetPageText(const QStringList& lines);
    // Shows a picture of the folder "bmps" of the program folder; a failure is reported.
    void ShowPicture(const QString& relative);
    // The List1 of source fields placed right of the picture, under its own top.
    void PlaceFieldList();
    // Binds the data control to the empty release table and clears the grid.
    void BindReleaseTable();
    // Gives the animation its clip and shows it at the picture's place.
    void StartClip();
    // Lets events through until `done` holds, the clip cannot run, or two seconds have passed.
    void WaitFor(const std::function<bool()>& done);
    // Reads the grid afresh from the data control.
    void RefreshGrid();
    // Fills List1 from the grid's columns, all ticked, the first entry current.
    void FillFromGridColumns();

    // A press arriving while a step runs is ignored.
    bool InStep = false;

private:
    std::vector<ui::Control*> controls_;
    QFrame* lines_[2];
};

namespace legacy {
// A shipped file of the program folder named as the design writes it ("BMPS\monytrak.bmp"), found
// without regard to the case of its folder and name.
QString ShippedFile(const QString& relative);
// Ends a step for a cancelled file dialog or a refused release-table lock without a report.
bool IsReleaseTableLock(const platform::Error& e, const ui::DataControl& data);
} // namespace legacy
