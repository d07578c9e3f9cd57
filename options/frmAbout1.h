#pragma once
// The About box: which program and version this is, what it is for, how to reach its maker, and the
// way to the system's information program.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include <array>
#include <memory>

class frmAbout1 : public ui::Form {
    Q_OBJECT
public:
    frmAbout1();

    ui::PictureBox picIcon;
    ui::Label lblTitle;
    ui::Label lblDescription;
    std::array<std::unique_ptr<ui::Label>, 2> Line1; // (1) grey above (0) light grey
    ui::Label lblDisclaimer;
    ui::Label lblEMail;
    ui::Label lblInternet;
    ui::Label lblVersion; // never shown
    ui::CommandButton cmdOK;
    ui::CommandButton cmdSysInfo;

    // The maker's addresses.
    static const QString SupportAddress;
    static const QString WebAddress;

    // Starts the system's information program, or says that there is none.
    void StartSysinfo();
    void lblEMail_Click();
    void lblInternet_Click();

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_MouseMove() override;

private:
    void makeRoomForPicture();
    void openLink(const QString& target, const QString& noProgram);
};
