/*
 * Shows a randomly chosen tip from the tips database and lets the user step to another. Loading
 * first checks the stored setting and the database file, and unloads the window if either rules
 * tips out. Otherwise the pool of tips is read into memory once and the database closed, so Next
 * Tip draws from the list alone. The shown_ flag tells the unload step whether the check box
 * reflects a choice by the user.
 */
#include "options/frmTip.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Files.h"
#include <QPlainTextEdit>

namespace {
// Read marks a tip left out of the pool; when the pool is empty every tip returns to it.
const QString PoolSql = QStringLiteral("SELECT TIPs.* FROM TIPS WHERE Tips.Read = FALSE;");
const QString RenewSql = QStringLiteral("UPDATE Tips SET Read = False;");
constexpr uint32_t White = 0x00FFFFFF;

QString TipText(const platform::Value& v) {
    return v.isNull() ? QString() : vb::CStr(v);
}
} // namespace

frmTip::frmTip()
    : Form(QStringLiteral("frmTip")), Picture1(this), Label1(Picture1.container(), "Did you know..."),
      lblTipText(Picture1.container(), true), chkLoadTipsAtStartup(this, "&Show Tips at Startup"),
      cmdOK(this, "&OK"), cmdNextTip(this, "&Next Tip") {
    SetFixedDialog();
    SetCaption(QStringLiteral("Tip of the Day"));
    SetWidth(6540);
    SetHeight(3660);
    Picture1.Move(120, 120, 4815, 2775);
    Picture1.SetBackColor(White);
    Label1.Move(540, 180, 3615, 375);
    Label1.SetBackColor(White);
    Label1.SetFontBold(true);
    Label1.SetFontSize(12);
    lblTipText.Move(180, 660, 4455, 1995);
    lblTipText.SetLocked(true);
    lblTipText.SetBackColor(White);
    lblTipText.plainTextEdit()->setFrameStyle(0);
    chkLoadTipsAtStartup.Move(120, 3000, 3375, 315);
    cmdOK.Move(5100, 120, 1215, 375);
    cmdOK.SetDefault(true);
    // One button is both default and cancel, so Enter and Esc alike close the window.
    cmdOK.SetCancel(true);
    cmdNextTip.Move(5100, 600, 1215, 375);
    cmdOK.Click = [this] { Unload(); };
    cmdNextTip.Click = [this] { ShowRandomTip(); };
}

void frmTip::Form_Load() {
    ThreeD::BusyPointer();
    // With no stored setting the default "True" applies, so tips appear until they are switched
    // off.
    const bool wanted =
        platform::Value(Registry::GetSetting(QStringLiteral("Tips"), QStringLiteral("True"))).toBool();
    const QString file = core::AppPath + QStringLiteral("Tips.mdb");
    if (!shell::FileExists(file) || !wanted) {
        Unload();
        return;
    }
    // Set only after both checks, and before the box is ticked, so that an early unload is not
    // taken for a cleared box.
    shown_ = true;
    chkLoadTipsAtStartup.SetValue(ui::vbChecked);
    random_.seed(unsigned(vb::Now().time().msecsSinceStartOfDay()));
    LoadTips(file);
    ThreeD::CenterOnScreen(*this);
    ThreeD::DefaultPointer();
}

void frmTip::Form_Activate() {
    ThreeD::DefaultPointer();
}

// Only a box the user cleared writes anything: tips stay off from the next start. A window that closed
// itself while loading (tips off, or no tips database) leaves the setting alone, so that tips come back
// with the file.
void frmTip::Form_Unload(int& /*cancel*/) {
    if (shown_ && chkLoadTipsAtStartup.Value() != ui::vbChecked) {
        ThreeD::BusyPointer();
        platform::Step([] { Registry::SaveSetting(QStringLiteral("Tips"), QStringLiteral("False")); });
    }
    ThreeD::DefaultPointer();
}

bool frmTip::LoadTips(const QString& sFile) {
    if (sFile.isEmpty() || !shell::FileExists(sFile))
        return false;
    ReadPool(sFile);
    if (tipList_.isEmpty())
        return false;
    ShowRandomTip();
    return true;
}

// Reading stops at the first failure; the tips read so far stay.
void frmTip::ReadPool(const QString& sFile) {
    using platform::Step;
    using Solvanto_Source::Object;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> pool;
    Step([&] { database = db::DBEngine::OpenDatabase(sFile); });
    Step([&] { pool = Object(database).OpenRecordset(PoolSql); });
    // The return leaves only this lambda. With an empty pool the marks are cleared and the query
    // is opened again to pick up the renewed rows; if the table itself is empty, the list stays
    // empty.
    Step([&] {
        if (!Object(pool).EOF_())
            return;
        database->Execute(RenewSql);
        pool = database->OpenRecordset(PoolSql);
    });
    Step([&] {
        for (; !Object(pool).EOF_(); pool->MoveNext())
            tipList_ << TipText(pool->Field(QStringLiteral("Tip")));
    });
    // The recordset is released before the database it was opened from is closed.
    Step([&] {
        pool.reset();
        Object(database).Close();
    });
}

void frmTip::ShowRandomTip() {
    if (tipList_.isEmpty())
        return;
    // currentTip_ counts from 1. With 10 tips, a draw of 0.37 gives 3.7, cut to 3, plus 1 is tip
    // 4, which is list index 3. Draws are independent, so the same tip can come up twice running.
    currentTip_ = int(std::uniform_real_distribution<double>(0.0, 1.0)(random_) * tipList_.size()) + 1;
    DisplayCurrentTip();
}

// Before the first draw currentTip_ is 0; QStringList::value then returns an empty string for
// index -1 instead of failing.
void frmTip::DisplayCurrentTip() {
    if (!tipList_.isEmpty())
        lblTipText.SetText(tipList_.value(currentTip_ - 1));
}
