#pragma once
// The password dialog: checks the database password at start-up, and sets, changes or removes it from
// the File menu. Which rows are visible gives the mode: Password alone checks, Password and Re-Enter
// set a new one, all three change the one there is.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBox.h"
#include <functional>

class frmLogin : public ui::Form {
    Q_OBJECT
public:
    frmLogin();

    // Whether the user database has a password: table pwd has a first row whose Pwd is not Null.
    // Raises when the table cannot be read.
    static bool DatabaseHasPassword();

    void ShowOldPasswordRow();
    void ShowReEnterRow();

    ui::Label lblLabels[3];
    ui::TextBox txtOldPwd;
    ui::TextBox txtPassword;
    ui::TextBox txtReEnter;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    class Row; // the first row of table pwd, open for reading and writing

    void layOut();
    void checkEntry();
    void setPassword(Row& row);
    void changePassword(Row& row, const QString& stored);
    void checkPassword(Row& row, const QString& stored);
    void retry(ui::TextBox& box, const QString& message, int style);
    ui::TextBox& focusedBox();
};

namespace Solvanto_Source {

// The start-up check (Mode "") and Change Password (Mode "CHANGE", any case) behind MDI::DoLogin.
// True when the login or change succeeded. A failed start-up check runs `endFailedStart`, which
// unloads the frame and ends the program. A pwd table that cannot be read refuses the login.
bool RunLogin(const QString& Mode, const std::function<void()>& endFailedStart);

} // namespace Solvanto_Source
