#pragma once
// The start window: large buttons for the control centres on a coloured panel, a picture, and small
// buttons for the import, backup and quitting. Its large buttons press the frame's toolbar buttons,
// so the frame's routing opens the windows.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/PictureBox.h"

class frmMain : public ui::Form {
    Q_OBJECT
public:
    frmMain();

    // The picture the window shows beside its buttons.
    static QString PictureFile();

    ui::PictureBox Picture2;
    ui::CommandButton Command5;
    ui::CommandButton Command8;
    ui::CommandButton cmdDebtTracker;
    ui::CommandButton cmdClientDB;
    ui::CommandButton cmdExplorer;
    ui::CommandButton cmdGraphs;
    ui::CommandButton Command4;
    ui::PictureBox Picture1;
    ui::Image Image1;
    ui::CommandButton Command9;
    ui::CommandButton cmdImport;
    ui::CommandButton cmdBackUp;
    ui::CommandButton cmdQuit;

    // Runs the frame's toolbar handler for the first button with this key; the button's own state
    // does not matter.
    void ClickToolbarButton(const QString& Key);
    void cmdImport_Click();
    void cmdBackUp_Click();
    void cmdQuit_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;
    void Form_MouseMove() override;

private:
    void PlaceControls();
    void WireButtons();
    void LayOut();
    void GrowToPanel();
};
