#pragma once
// The hidden editor window. It is loaded at start-up and stays for the whole run: until the frame is
// ending, closing it only hides it.
#include "platform/ui/Form.h"

class frmWP : public ui::Form {
    Q_OBJECT
public:
    frmWP();

protected:
    void Form_QueryUnload(int& cancel, int mode) override;
};
