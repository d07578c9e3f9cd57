/*
 * Edits six text settings through one table. Fields ties each box to its key, and the constructor,
 * Form_Load and cmdOK_Click all walk that table, so layout, loading and saving stay in step. OK
 * writes the boxes back and closes; Cancel closes without writing.
 */
#include "options/frmDetails.h"
#include "core/Registry.h"
#include "core/ThreeD.h"

namespace {
// In the same order as Fields: the constructor pairs the two by index, so a row added to one needs
// its caption in the other.
const char* const Captions[] = {"Your Name:",
                                "Your Title:",
                                "Your Company's Name:",
                                "Your Company's Address:",
                                "Your Company's State:",
                                "Your Company's Post Code:"};
constexpr double RowHeight = 420;
constexpr double BoxLeft = 2400;
} // namespace

frmDetails::frmDetails()
    : Form(QStringLiteral("frmDetails")), txtYourName(this), txtYourTitle(this), txtYourCompany(this),
      txtYourCompanyAddress(this), txtYourCompanyState(this), txtYourCompanyPCode(this), cmdOK(this, "&OK"),
      cmdCancel(this, "&Cancel") {
    SetFixedDialog();
    SetCaption(QStringLiteral("Enter Your Details"));
    SetWidth(6300);
    SetHeight(3600);
    const auto fields = Fields();
    for (size_t row = 0; row < fields.size(); ++row) {
        // Row 0 starts at 120 and row 5 at 120 + 420 * 5 = 2220, ending at 2535, clear of the
        // buttons at 2760.
        const double top = 120 + RowHeight * double(row);
        labels_.push_back(std::make_unique<ui::Label>(this, QString::fromLatin1(Captions[row])));
        labels_.back()->Move(120, top + 30, BoxLeft - 180, 255);
        fields[row].box->Move(BoxLeft, top, 3600, 315);
    }
    cmdOK.Move(3480, 2760, 1215, 375);
    cmdOK.SetDefault(true);
    cmdCancel.Move(4785, 2760, 1215, 375);
    cmdCancel.SetCancel(true);
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

std::array<frmDetails::Field, 6> frmDetails::Fields() {
    return {{{&txtYourName, "YourName", "UserName"},
             {&txtYourTitle, "YourTitle", nullptr},
             {&txtYourCompany, "YourCompany", "CompanyName"},
             {&txtYourCompanyAddress, "YourAddress", nullptr},
             {&txtYourCompanyState, "YourState", nullptr},
             {&txtYourCompanyPCode, "YourPCode", nullptr}}};
}

void frmDetails::Form_Load() {
    for (const Field& f : Fields()) {
        // Fields without a second key fall back to an empty text; a null key must not reach
        // GetSetting.
        const QString fallback =
            f.fallbackKey ? Registry::GetSetting(QString::fromLatin1(f.fallbackKey)) : QString();
        f.box->SetText(Registry::GetSetting(QString::fromLatin1(f.key), fallback));
    }
    ThreeD::CenterOnScreen(*this);
}

void frmDetails::cmdOK_Click() {
    // Empty boxes are written too, and just under the field's own key; the fallback settings stay
    // untouched.
    for (const Field& f : Fields())
        Registry::SaveSetting(QString::fromLatin1(f.key), f.box->Text());
    Unload();
}

void frmDetails::cmdCancel_Click() {
    Unload();
}
