#pragma once
// The guided tour: a small window in front of everything that walks a new user through the program's
// main windows in eight stages, opening each window as it goes.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include <array>
#include <cstdint>
#include <memory>

class frmTour : public ui::Form {
    Q_OBJECT
public:
    frmTour();

    ui::Label Label1;
    std::array<std::unique_ptr<ui::Label>, 2> Line1; // (0) dark shadow, (1) light just below
    ui::CommandButton cmdCancel;
    ui::CommandButton cmdBack;
    ui::CommandButton cmdNext;

    // 0 while no stage has been shown, else the stage shown, 1 to 8.
    int16_t TheStage = 0;
    static constexpr int16_t LastStage = 8;

    // How often the window put itself in front again after losing the activation.
    int TimesBroughtToFront() const { return timesBroughtToFront_; }

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload(int& cancel) override;

private:
    void GoToStage(bool Forward);
    void carryOutStage();
    void enableButtons(bool enabled);
    ui::CommandButton* focusedButton();
    void takeKeysBack(ui::CommandButton* focused);

    int timesBroughtToFront_ = 0;
};
