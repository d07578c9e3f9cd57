/*
 * Plays a user on the options dialog and checks what OK, Apply and Cancel leave behind. Results
 * land in three places: the per-user settings, the WPPath column of the Settings table in the user
 * database, and the check marks on the frame's menus. Most tests start the program, prepare the
 * stored values and then act inside InOptions, which opens the dialog from the menu and cancels it
 * if the play leaves it open. Stored values are checked after the dialog has gone.
 */
#include "options/frmDetails.h"
#include "tests/options/OptionsFixture.h"
#include <QTest>

namespace {

TEST_F(OptionsTest, OkAtOnceOnAFirstRunStoresTheDefaults) {
    StartWith();
    // Comes after the start, so that no key stored up to this point reaches the dialog and it has
    // to fall back on its defaults.
    ForgetSettings();
    InOptions([](frmOptions& o) {
        EXPECT_EQ(o.chkTips.Value(), ui::vbChecked);
        o.cmdOK.Press();
    });
    // Check boxes are stored as "-1" or "0", while the choices between two option buttons are
    // stored as "True" or "False".
    const std::pair<const char*, const char*> stored[] = {
        {"Tips", "-1"},           {"Phone", "-1"},       {"Invoice", "-1"},   {"Date", "-1"},
        {"Amount", "-1"},         {"FastExit", "0"},     {"Sounds", "0"},     {"Advanced", "0"},
        {"NotesContact", "True"}, {"CalcDate", "False"}, {"StartWindow", ""}, {"DebtText", ""},
    };
    for (const auto& [key, value] : stored) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Setting(key), value);
    }
    EXPECT_EQ(Column(UserDb(), "SELECT WPPath FROM Settings"), QStringList{""});
}

TEST_F(OptionsTest, AStartWindowWithoutAButtonIsKeptAsItIs) {
    StartWith();
    Registry::SaveSetting("StartWindow", "frmDebtors");
    InOptions([](frmOptions& o) {
        // No button stands for frmDebtors, so none is on, and OK must not take that for an empty
        // choice and overwrite the key.
        for (const auto& button : o.Option3)
            EXPECT_FALSE(button->Value());
        o.cmdOK.Press();
    });
    EXPECT_EQ(Setting("StartWindow"), "frmDebtors");
    InOptions([](frmOptions& o) {
        o.Option3[5]->SetValue(true);
        o.cmdOK.Press();
    });
    EXPECT_EQ(Setting("StartWindow"), "frmExplorerStyle");
}

TEST_F(OptionsTest, AMissingWordProcessorSavesNothingAndApplyKeepsTheDialogOpen) {
    StartWith();
    const QString missing = scratch("nowhere/writer.exe");
    InOptions([&](frmOptions& o) {
        EXPECT_FALSE(o.txtWPPath.Enabled());
        o.Option1[1]->SetValue(true);
        EXPECT_TRUE(o.txtWPPath.Enabled());
        EXPECT_TRUE(o.cmdBrowse.Enabled());
        o.txtWPPath.SetText(missing);
        // Changed together with the bad path, to show below that the failed check holds back the
        // other settings too and not just the path.
        o.chkFast.SetValue(ui::vbChecked);
        // Each press needs its own expected message, queued first, because the message appears
        // during the press.
        script.expectMessage("Cannot Find Word Processor");
        o.cmdApply.Press();
        EXPECT_EQ(script.asked().back().style, ui::vbCritical);
        EXPECT_TRUE(o.IsLoaded());
        EXPECT_TRUE(o.Visible());
        script.expectMessage("Cannot Find Word Processor");
        o.cmdOK.Press();
        // OK closes the dialog even though the path was refused and nothing was saved; only Apply
        // keeps it open.
        EXPECT_FALSE(o.IsLoaded());
    });
    EXPECT_EQ(Setting("FastExit"), "<missing>");
    EXPECT_EQ(Column(UserDb(), "SELECT WPPath FROM Settings"), QStringList{""});

    // An existing program is kept, and the next opening chooses "Use Other" with it.
    const QString writer = scratch("writer");
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement. That the file exists is enough for the dialog to accept it.
    QFile(writer).open(QIODevice::WriteOnly);
    InOptions([&](frmOptions& o) {
        o.Option1[1]->SetValue(true);
        o.txtWPPath.SetText(writer);
        o.cmdOK.Press();
    });
    EXPECT_EQ(Column(UserDb(), "SELECT WPPath FROM Settings"), QStringList{writer});
    InOptions([&](frmOptions& o) {
        EXPECT_TRUE(o.Option1[1]->Value());
        EXPECT_EQ(o.txtWPPath.Text(), writer);
        // Back to the registered default: the path box is not looked at and the path is stored empty.
        o.Option1[0]->SetValue(true);
        o.txtWPPath.SetText(missing);
        o.cmdOK.Press();
    });
    EXPECT_EQ(Column(UserDb(), "SELECT WPPath FROM Settings"), QStringList{""});
}

TEST_F(OptionsTest, CtrlTabWrapsFromTheLastPageToTheFirst) {
    StartWith();
    InOptions([](frmOptions& o) {
        QWidget* focus = o.chkTips.widget();
        QStringList seen;
        // There are four pages, so four steps from GENERAL end on GENERAL again, and the last step
        // is the wrap.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
            seen << o.tbsOptions.SelectedItem()->Key();
            // Pages are counted from 0 and tabs from 1: with tab 2 selected, only picOptions[1]
            // may be visible.
            for (size_t p = 0; p < o.picOptions.size(); ++p)
                EXPECT_EQ(o.picOptions[p]->Visible(), int(p) + 1 == o.tbsOptions.SelectedItem()->Index());
        }
        EXPECT_EQ(seen, QStringList({"DISPLAY", "SPECIAL", "DEBTOR", "GENERAL"}));
    });
}

TEST_F(OptionsTest, TheDebtWordTakesFifteenCharacters) {
    StartWith();
    InOptions([](frmOptions& o) {
        o.tbsOptions.SetSelectedItem(o.tbsOptions.Tabs()(2));
        // Sixteen characters are typed as real key strokes, and the last one, the exclamation
        // mark, must be dropped.
        QTest::keyClicks(o.txtDebtText.widget(), "Outstanding Inv!");
        EXPECT_EQ(o.txtDebtText.Text(), "Outstanding Inv");
        o.cmdOK.Press();
    });
    EXPECT_EQ(Setting("DebtText"), "Outstanding Inv");
}

TEST_F(OptionsTest, AnEmptySettingsTableStillShowsTheStoredKeysAndSavingAddsTheRow) {
    Sql(UserDb(), "DELETE FROM Settings");
    StartWith();
    // The values mix "-1" and "0" with "True" and "False", since the dialog has to read both
    // spellings for a check box.
    Registry::SaveSetting("FastExit", "-1");
    Registry::SaveSetting("Tips", "False");
    Registry::SaveSetting("Phone", "0");
    Registry::SaveSetting("CalcDate", "True");
    Registry::SaveSetting("NotesContact", "False");
    InOptions([](frmOptions& o) {
        EXPECT_EQ(o.chkFast.Value(), ui::vbChecked);
        EXPECT_EQ(o.chkTips.Value(), ui::vbUnchecked);
        EXPECT_EQ(o.chkPhone.Value(), ui::vbUnchecked);
        // Invoice has no stored key here, so it shows its default.
        EXPECT_EQ(o.chkInvoice.Value(), ui::vbChecked);
        EXPECT_TRUE(o.OptCalc[1]->Value());
        EXPECT_TRUE(o.Option4[0]->Value());
        EXPECT_TRUE(o.Option1[0]->Value());
        o.cmdOK.Press();
    });
    // Read as "False" and written back as "0": saving brings the value to the check box form.
    EXPECT_EQ(Setting("Tips"), "0");
    EXPECT_EQ(Setting("FastExit"), "-1");
    // One empty text means that a row exists. A table still without rows would give an empty list.
    EXPECT_EQ(Column(UserDb(), "SELECT WPPath FROM Settings"), QStringList{""});
}

TEST_F(OptionsTest, CancelSavesNothing) {
    StartWith();
    InOptions([](frmOptions& o) {
        o.chkFast.SetValue(ui::vbChecked);
        o.Option2[1]->SetValue(true);
        o.cmdCancel.Press();
    });
    EXPECT_EQ(Setting("FastExit"), "<missing>");
    // The focus style chosen in the dialog must not reach the frame's menu when the dialog is
    // cancelled.
    EXPECT_TRUE(Frame().mnuViewFocusStyle[0].Checked());
}

TEST_F(OptionsTest, TheFrameChecksFollowTheDialogAndTheOpenClientListsReloadAfterIt) {
    SeedBook();
    StartWith("frmClient");
    // Two entries for three contacts, because Ann and Cy share the company Acme.
    EXPECT_EQ(Entries(Client().cboClient(0)), QStringList({"Acme", "Zeta Ltd"}));
    InOptions([](frmOptions& o) {
        EXPECT_EQ(o.chkAutoText.Value(), ui::vbChecked);
        EXPECT_TRUE(o.Option2[0]->Value());
        o.chkAutoText.SetValue(ui::vbUnchecked);
        o.chkClients.SetValue(ui::vbChecked);
        o.Option2[1]->SetValue(true);
        o.cmdOK.Press();
    });
    EXPECT_FALSE(Frame().mnuOptionsAutoText.Checked());
    EXPECT_TRUE(Frame().mnuViewDebtClients.Checked());
    EXPECT_TRUE(Frame().mnuViewFocusStyle[1].Checked());
    EXPECT_FALSE(Frame().mnuViewFocusStyle[0].Checked());
    // Person focus would list three names, but the filter on clients with debts drops Cy Doe. The
    // client window was open throughout, so its list was rebuilt after OK.
    EXPECT_EQ(Entries(Client().cboClient(0)), QStringList({"Ann Lee", "Bob Brown"}));
}

} // namespace

namespace {

TEST_F(OptionsTest, TheSpecialPageOpensItsDialogs) {
    // An open-ended action with a file, so that the template set-up window closes when asked.
    SeedAction();
    StartWith();
    InOptions([&](frmOptions& o) {
        const std::pair<std::function<void()>, const char*> cases[] = {
            {[&] { o.cmdTemplateSetup.Press(); }, "frmTemplateSetup"},
            {[&] { o.Command2.Press(); }, "frmGraphSetup"},
            {[&] { o.cmdDetails.Press(); }, "frmDetails"},
            {[&] {
                 // The operation has to be chosen first, because the button that runs it is
                 // disabled without a choice.
                 o.OptOperation[0]->SetValue(true);
                 o.cmdDoOperation.Press();
             },
             "frmCorrectNameFields"},
        };
        for (const auto& [press, window] : cases) {
            SCOPED_TRACE(window);
            // Queued before the press, which does not return until the modal window has been
            // unloaded.
            script.expectModal(window, [](ui::Form& f) { f.Unload(); });
            press();
            EXPECT_TRUE(o.IsLoaded());
        }
        // Once the operation has run, its button is disabled again.
        EXPECT_FALSE(o.cmdDoOperation.Enabled());
    });
}

TEST_F(OptionsTest, SenderDetailsOnAMachineWithoutAnyKeyStoreSixEmptyTexts) {
    StartWith();
    ForgetSettings();
    script.expectModal("frmDetails", [](ui::Form& f) {
        auto& d = static_cast<frmDetails&>(f);
        for (const ui::TextBox* box :
             {&d.txtYourName, &d.txtYourTitle, &d.txtYourCompany, &d.txtYourCompanyAddress,
              &d.txtYourCompanyState, &d.txtYourCompanyPCode})
            EXPECT_EQ(box->Text(), "");
        d.cmdOK.Press();
    });
    Frame().mnuOptionsMDName.DoClick();
    // This dialog is not opened through InOptions, so the check that the expected window really
    // appeared is made here.
    script.verify();
    // Setting gives "<missing>" for an absent key, so an empty text proves that the key was
    // written. Some keys are shorter than the names of their boxes, such as YourAddress for
    // txtYourCompanyAddress.
    for (const char* key : {"YourName", "YourTitle", "YourCompany", "YourAddress", "YourState", "YourPCode"})
        EXPECT_EQ(Setting(key), "") << key;
}

} // namespace
