#include "core/frmLogin.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Password.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

namespace {

const QString kMismatch = QStringLiteral("First Password Does Not Match Second Password");
const QString kOldMismatch = QStringLiteral("Old Password Does Not Match Existing Password");
const QString kIncorrect = QStringLiteral("Incorrect Password, Try Again\r\n\r\n"
                                          "Remember that the password can be both upper and lower case");

// Inner size of the dialog and its rows, in twips.
constexpr double kInnerWidth = 4500;
constexpr double kInnerHeight = 1935;
constexpr double kRowTop[3] = {120, 540, 960};
constexpr double kBoxLeft = 1860;
constexpr double kBoxWidth = 2520;
constexpr double kBoxHeight = 315;
constexpr double kButtonTop = 1440;

// The text to store for a new password: its hash, or Null for an empty one (no password).
platform::Value storedFormOf(const QString& password) {
    return password.isEmpty() ? platform::Value() : platform::Value(Password::Hash(password));
}

} // namespace

class frmLogin::Row {
public:
    Row() : rs_(db_->OpenRecordset(core::table::Pwd)) {}
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    bool Exists() const { return !rs_->EOF_(); }
    // The stored password; Null when there is no row or no password in it.
    platform::Value Stored() const { return Exists() ? rs_->Field(core::col::Pwd) : platform::Value(); }
    // Writes the first row, adding it when the table is empty.
    void Store(const platform::Value& value) {
        if (Exists())
            rs_->Edit();
        else
            rs_->AddNew();
        rs_->SetField(core::col::Pwd, value);
        rs_->Update();
    }

private:
    core::UserDb db_;
    std::unique_ptr<db::Recordset> rs_;
};

frmLogin::frmLogin()
    : ui::Form(QStringLiteral("frmLogin")), lblLabels{ui::Label(this, QStringLiteral("&Old Password:")),
                                                      ui::Label(this, QStringLiteral("&Password:")),
                                                      ui::Label(this, QStringLiteral("&Re-Enter Password:"))},
      txtOldPwd(this), txtPassword(this), txtReEnter(this), cmdOK(this, QStringLiteral("OK")),
      cmdCancel(this, QStringLiteral("Cancel")) {
    SetCaption(QStringLiteral("Password Required"));
    SetFixedDialog();
    layOut();
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmLogin::layOut() {
    setFixedSize(ui::toPx(kInnerWidth), ui::toPx(kInnerHeight));
    ui::TextBox* boxes[3] = {&txtOldPwd, &txtPassword, &txtReEnter};
    for (int i = 0; i < 3; ++i) {
        lblLabels[i].SetIndex(i);
        lblLabels[i].Move(120, kRowTop[i] + 45, kBoxLeft - 180, 255);
        boxes[i]->Move(kBoxLeft, kRowTop[i], kBoxWidth, kBoxHeight);
        boxes[i]->SetPasswordChar(QStringLiteral("*"));
    }
    // Only the Password row shows until the load step or the caller shows more.
    for (int i : {0, 2}) {
        lblLabels[i].SetVisible(false);
        boxes[i]->SetVisible(false);
    }
    cmdOK.Move(kBoxLeft, kButtonTop, 1200, 375);
    cmdCancel.Move(kBoxLeft + kBoxWidth - 1200, kButtonTop, 1200, 375);
    cmdOK.SetDefault(true);
    cmdCancel.SetCancel(true);
    QWidget::setTabOrder(txtOldPwd.widget(), txtPassword.widget());
    QWidget::setTabOrder(txtPassword.widget(), txtReEnter.widget());
    QWidget::setTabOrder(txtReEnter.widget(), cmdOK.widget());
    QWidget::setTabOrder(cmdOK.widget(), cmdCancel.widget());
}

bool frmLogin::DatabaseHasPassword() {
    Row row;
    return !row.Stored().isNull();
}

void frmLogin::ShowOldPasswordRow() {
    lblLabels[0].SetVisible(true);
    txtOldPwd.SetVisible(true);
}

void frmLogin::ShowReEnterRow() {
    lblLabels[2].SetVisible(true);
    txtReEnter.SetVisible(true);
}

void frmLogin::Form_Load() {
    ThreeD::BusyPointer();
    core::LoginOK = false;
    platform::Step([this] {
        if (!DatabaseHasPassword())
            ShowReEnterRow();
    });
    ThreeD::CenterOnScreen(*this);
    ThreeD::DefaultPointer();
}

// The tab order puts the focus in the topmost visible box.
void frmLogin::Form_Activate() {
    (txtOldPwd.Visible() ? txtOldPwd : txtPassword).SetFocus();
    ThreeD::DefaultPointer();
}

void frmLogin::cmdOK_Click() {
    ThreeD::BusyPointer();
    platform::Step([this] { checkEntry(); });
    if (core::LoginOK) {
        Unload();
    } else {
        ui::TextBox& box = focusedBox();
        box.SetSelStart(0);
        box.SetSelLength(int(box.Text().size()));
    }
    ThreeD::DefaultPointer();
}

void frmLogin::cmdCancel_Click() {
    core::LoginOK = false;
    Unload();
}

void frmLogin::checkEntry() {
    Row row;
    const platform::Value stored = row.Stored();
    if (stored.isNull())
        setPassword(row);
    else if (txtOldPwd.Visible())
        changePassword(row, stored.toString());
    else
        checkPassword(row, stored.toString());
}

// LoginOK turns True only once the new password is saved: a failed save keeps the dialog open.
void frmLogin::setPassword(Row& row) {
    if (txtReEnter.Text() != txtPassword.Text()) {
        retry(txtPassword, kMismatch, ui::vbCritical);
        return;
    }
    row.Store(storedFormOf(txtPassword.Text()));
    core::LoginOK = true;
}

void frmLogin::changePassword(Row& row, const QString& stored) {
    if (!Password::Matches(stored, txtOldPwd.Text())) {
        retry(txtOldPwd, kOldMismatch, ui::vbCritical);
        return;
    }
    setPassword(row);
}

// A password still kept in the clear by an older copy is rewritten as a hash once it has matched. The
// rewrite is an improvement, not part of the login: a database that cannot be written keeps its row and
// the next login tries again. An empty text is a password too, so it is hashed rather than stored as
// Null, which would remove it.
void frmLogin::checkPassword(Row& row, const QString& stored) {
    if (!Password::Matches(stored, txtPassword.Text())) {
        retry(txtPassword, kIncorrect, ui::vbInformation);
        return;
    }
    core::LoginOK = true;
    if (!Password::IsHashed(stored))
        platform::TrySilently([&] { row.Store(platform::Value(Password::Hash(txtPassword.Text()))); });
}

void frmLogin::retry(ui::TextBox& box, const QString& message, int style) {
    msg::ShowMessage(message, style, core::AppTitle);
    box.SetFocus();
}

ui::TextBox& frmLogin::focusedBox() {
    for (ui::TextBox* box : {&txtOldPwd, &txtPassword, &txtReEnter})
        if (focusWidget() == box->widget())
            return *box;
    return txtPassword;
}

namespace Solvanto_Source {

namespace {

// Shows the dialog the mode needs. A password state that cannot be read refuses the login whatever the
// mode: a database whose pwd table is damaged must not open without its password.
void askForPassword(bool change) {
    bool hasPassword = false;
    if (!platform::Step([&] { hasPassword = frmLogin::DatabaseHasPassword(); })) {
        core::LoginOK = false;
        return;
    }
    if (!change && !hasPassword)
        return;
    platform::Step([&] {
        frmLogin& dialog = ui::Get<frmLogin>();
        if (change) {
            if (hasPassword)
                dialog.ShowOldPasswordRow();
            dialog.ShowReEnterRow();
        }
        dialog.Show(ui::vbModal);
    });
}

} // namespace

bool RunLogin(const QString& Mode, const std::function<void()>& endFailedStart) {
    ThreeD::BusyPointer();
    const QString mode = Mode.toUpper();
    const bool change = mode == QStringLiteral("CHANGE");
    if (!change && !mode.isEmpty()) {
        ThreeD::DefaultPointer();
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("Unknown login mode \"%1\"").arg(Mode));
    }
    if (change)
        core::LoginOK = true;
    const bool earlier = core::LoginOK;
    core::LoginOK = true;
    askForPassword(change);
    bool result = true;
    if (!core::LoginOK) {
        if (!earlier)
            endFailedStart();
        result = false;
    }
    ThreeD::DefaultPointer();
    return result;
}

} // namespace Solvanto_Source
