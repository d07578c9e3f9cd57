// The money boxes (checking, formatting, the amount due, red negatives) and the date stamp of the
// notes box.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/Debts.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <algorithm>
#include <iterator>
#include <optional>

using platform::Step;
using platform::Value;

namespace {

// The sign that leads a currency text; a region that writes its sign after the number has none in
// front, and its own sign then stands for it, so that no digit is ever taken for the sign.
QChar CurrencySymbol() {
    const QChar first = vb::Format(Value(0), QStringLiteral("Currency")).at(0);
    if (!first.isDigit())
        return first;
    const QString own = vb::Locale().currencySymbol();
    return own.isEmpty() ? QChar() : own.at(0);
}

// Keys that move the caret or only begin a line or a word: they never add a date stamp. Nor do Ctrl and
// Alt, which type nothing: they begin a menu's shortcut, which the notes never see.
bool NeverStamps(int key) {
    static const int keys[] = {40, 34, 33, 38, 37, 39, 16, 32, 8, 13, 35, 36, 17, 18};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

QString DateStamp() {
    return QStringLiteral("On ") + vb::Format(Value(vb::Today()), QStringLiteral("Short Date")) +
           QLatin1Char(' ');
}

// An amount shows without its currency sign while its box has the focus and with it again afterwards:
// that changes nothing the user would save, so the boxes keep the changed flags they had (unless the
// amount itself was typed, whose new form is a change).
class KeptChangedFlags {
public:
    explicit KeptChangedFlags(const QWidget& window, bool changedAlready = false) {
        if (changedAlready)
            return;
        for (ui::Control* control : ui::ControlsIn(&window))
            if (auto* box = dynamic_cast<ui::TextBox*>(control))
                flags_.emplace_back(box, box->DataChanged());
    }
    ~KeptChangedFlags() {
        for (const auto& [box, changed] : flags_)
            box->SetDataChanged(changed);
    }
    KeptChangedFlags(const KeptChangedFlags&) = delete;
    KeptChangedFlags& operator=(const KeptChangedFlags&) = delete;

private:
    std::vector<std::pair<ui::TextBox*, bool>> flags_;
};

} // namespace

void frmClient::wireMoney() {
    txtPaid.Change = [this] { txtPaid_Change(); };
    txtDebtAmount.Change = [this] { txtDebtAmount_Change(); };
    txtDue.Change = [this] { ShowNegativeInRed(txtDue); };
    txtPaid.GotFocus = [this] { MoneyBox_GotFocus(txtPaid); };
    txtPaid.LostFocus = [this] { MoneyBox_LostFocus(txtPaid); };
    txtDebtAmount.GotFocus = [this] { MoneyBox_GotFocus(txtDebtAmount); };
    txtDebtAmount.LostFocus = [this] { MoneyBox_LostFocus(txtDebtAmount); };
    txtDescription.KeyDown = [this](int& key, int shift) { txtDescription_KeyDown(key, shift); };
    txtDescription.KeyUp = [this](int& key, int shift) { txtDescription_KeyUp(key, shift); };
    txtDescription.Change = [this] { notesArmed_ = false; };
}

bool frmClient::ValidateMoneyText(ui::TextBox& Box) {
    if (inValidateMoney_)
        return false;
    inValidateMoney_ = 1;
    if (!vb::IsNumeric(Value(Box.Text()))) {
        const QChar symbol = CurrencySymbol();
        bool warned = false;
        int i = 0;
        while (i < Box.Text().size()) {
            const QString text = Box.Text();
            const QChar c = text.at(i);
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                (i == 0 && (c == QLatin1Char('-') || c == symbol))) {
                ++i;
                continue;
            }
            Box.SetText(text.left(i) + text.mid(i + 1));
            Box.SetSelStart(int(Box.Text().size()));
            if (c == symbol)
                continue;
            if (!warned)
                msg::ShowMessage(QStringLiteral("You Must Use Numbers Only!"), ui::vbExclamation);
            warned = true;
            i = 0;
        }
    }
    inValidateMoney_ = 0;
    return true;
}

QString frmClient::StripCurrencyText(const QString& Text) {
    QString copy = Text;
    if (!copy.isEmpty() && copy.at(0) == CurrencySymbol())
        copy.remove(0, 1);
    copy.remove(QLatin1Char(','));
    return copy;
}

platform::Currency frmClient::MoneyValue(const QString& Text) {
    if (vb::IsNumeric(Value(Text)))
        return vb::CCur(Value(Text));
    return platform::Currency::fromDouble(vb::Val(StripCurrencyText(Text)));
}

void frmClient::ShowNegativeInRed(ui::TextBox& Box) {
    const QString whole =
        vb::IsNumeric(Value(Box.Text())) ? vb::Format(Value(Box.Text()), QStringLiteral("0")) : Box.Text();
    Box.SetForeColor(whole.startsWith(QLatin1Char('-')) ? kRed : kWindowText);
}

// A balance past the range of money shows as no balance while the user types; Save refuses it.
void frmClient::txtPaid_Change() {
    if (ValidateMoneyText(txtPaid)) {
        std::optional<platform::Currency> due;
        platform::TrySilently(
            [&] { due = core::AmountDue(MoneyValue(txtDebtAmount.Text()), MoneyValue(txtPaid.Text())); });
        txtDue.SetText(due ? CurrencyText(*due) : QString());
    }
    ShowNegativeInRed(txtPaid);
}

void frmClient::txtDebtAmount_Change() {
    if (ValidateMoneyText(txtDebtAmount))
        txtPaid_Change();
    ShowNegativeInRed(txtDebtAmount);
}

void frmClient::MoneyBox_GotFocus(ui::TextBox& Box) {
    if (Box.Text().isEmpty())
        return;
    if (Box.Text().at(0) == CurrencySymbol()) {
        const KeptChangedFlags kept(*this);
        Box.SetText(Box.Text().mid(1));
    }
    Box.SetSelStart(0);
    Box.SetSelLength(int(Box.Text().size()));
}

void frmClient::MoneyBox_LostFocus(ui::TextBox& Box) {
    const KeptChangedFlags kept(*this, Box.DataChanged());
    if (Box.Text().isEmpty())
        Box.SetText(CurrencyText(platform::Currency{}));
    else if (vb::IsNumeric(Value(Box.Text())))
        Box.SetText(vb::Format(Value(Box.Text()), QStringLiteral("Currency")));
}

// ---- the notes date stamp ----

void frmClient::txtDescription_KeyDown(int& KeyCode, int Shift) {
    (void)Shift;
    if (!notesArmed_)
        return;
    if (NeverStamps(KeyCode)) {
        txtDescription.SetTag(QStringLiteral("True"));
        return;
    }
    bool addDate = true;
    Step([&] { addDate = SettingIsTrue(QStringLiteral("AddDate"), QStringLiteral("True")); });
    if (!addDate)
        return;
    Step([this] { StampNotes(); });
    txtDescription.SetTag(QStringLiteral("False"));
}

void frmClient::StampNotes() {
    const QString text = txtDescription.Text();
    const int p = txtDescription.SelStart();
    const int n = int(text.size());
    // At the very end a blank always comes first, also after a line break; at the start of a line
    // within the text it does not.
    const bool lineStart = p >= 2 && p < n && text.mid(p - 2, 2) == QLatin1String("\r\n");
    const QString insert = p == 0 || lineStart ? DateStamp() : QLatin1Char(' ') + DateStamp();
    txtDescription.SetText(text.left(p) + insert + text.mid(p));
    txtDescription.SetSelStart(p == n && n > 0 ? int(txtDescription.Text().size()) : p + int(insert.size()));
}

// A new line or a second blank in a row does not use up the stamp.
void frmClient::txtDescription_KeyUp(int& KeyCode, int Shift) {
    (void)Shift;
    if (txtDescription.Tag() == QLatin1String("False"))
        return;
    Step([&] {
        const int caret = txtDescription.SelStart();
        const int k = caret == 1 ? 0 : 1;
        const QString text = txtDescription.Text();
        const int at = caret - k - 1;
        const QChar c = at >= 0 && at < text.size() ? text.at(at) : QChar();
        if ((KeyCode == 32 && c == QLatin1Char(' ')) || (KeyCode == 13 && c == QLatin1Char('\r')))
            notesArmed_ = true;
    });
}
