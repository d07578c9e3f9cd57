/*
 * Gives tests one table to loop over, so that a rule can be tried on window after window. Building
 * the table opens nothing: an entry holds a function, and its form is fetched when `open` is
 * called. OpenActive takes one entry through opening, the check that it is still loaded, showing
 * and activation, then hands the form back. The form stays open after that, so the caller unloads
 * it before going on to the next entry.
 */
#pragma once
// Every window the program can open, each with the call that opens it (loads it, as its first use does)
// and whether the program shows it modally.
#include "clients/frmClient.h"
#include "clients/frmClientDetails.h"
#include "clients/frmCorrectNameFields.h"
#include "core/frmLogin.h"
#include "core/frmSelectDate.h"
#include "core/frmSplash.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/frmMain.h"
#include "frame/frmSearch.h"
#include "graphs/frmGraphs.h"
#include "import/frmImport.h"
#include "import/frmImportOptions.h"
#include "import/frmImportXA.h"
#include "import/frmMultiClients.h"
#include "legacy_import_export/frmBrowseData.h"
#include "legacy_import_export/frmExport.h"
#include "legacy_import_export/frmImportOld.h"
#include "options/frmAbout1.h"
#include "options/frmDetails.h"
#include "options/frmOptions.h"
#include "options/frmProperties.h"
#include "options/frmReminder.h"
#include "options/frmTip.h"
#include "options/frmTour.h"
#include "templates/frmChangeRange.h"
#include "templates/frmIDTemplates.h"
#include "templates/frmTemplateSetup.h"
#include "templates/frmWordWarning.h"
#include "tests/support/UserInput.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <QApplication>
#include <functional>
#include <vector>

struct Window {
    const char* name;
    std::function<ui::Form&()> open;
    // An entry that leaves this out gets false. OpenActive does not read it; a test of the modal
    // look checks it and shows the form with ui::vbModal itself.
    bool modal = false;
};

// The forms differ in type, but the instances of this template share one signature, so they fit in
// one vector.
template <class T> ui::Form& OpenWindow() {
    return ui::Get<T>();
}

inline std::vector<Window> EveryWindow() {
    return {
        {"frmMain", OpenWindow<frmMain>},
        {"frmClient", OpenWindow<frmClient>},
        {"frmClientDetails", OpenWindow<frmClientDetails>, true},
        {"frmCorrectNameFields", OpenWindow<frmCorrectNameFields>, true},
        {"frmLogin", OpenWindow<frmLogin>, true},
        {"frmSelectDate", OpenWindow<frmSelectDate>, true},
        {"frmSplash", OpenWindow<frmSplash>},
        {"frmSearch", OpenWindow<frmSearch>, true},
        {"frmExplorerStyle", OpenWindow<frmExplorerStyle>},
        {"frmGraphs", OpenWindow<frmGraphs>},
        {"frmGraphSetup", OpenWindow<frmGraphSetup>, true},
        {"frmImport", OpenWindow<frmImport>},
        {"frmImportXA", OpenWindow<frmImportXA>, true},
        {"frmImportOptions", OpenWindow<frmImportOptions>, true},
        {"frmMultiClients", OpenWindow<frmMultiClients>, true},
        {"frmImportOld", OpenWindow<frmImportOld>, true},
        {"frmExport", OpenWindow<frmExport>, true},
        {"frmBrowseData", OpenWindow<frmBrowseData>, true},
        {"frmDetails", OpenWindow<frmDetails>, true},
        {"frmOptions", OpenWindow<frmOptions>, true},
        {"frmProperties", OpenWindow<frmProperties>, true},
        {"frmAbout1", OpenWindow<frmAbout1>, true},
        {"frmTour", OpenWindow<frmTour>},
        {"frmReminder", OpenWindow<frmReminder>},
        {"frmTip", OpenWindow<frmTip>, true},
        {"frmTemplateSetup", OpenWindow<frmTemplateSetup>, true},
        {"frmChangeRange", OpenWindow<frmChangeRange>, true},
        {"frmIDTemplates", OpenWindow<frmIDTemplates>, true},
        {"frmWordWarning", OpenWindow<frmWordWarning>, true},
        {"frmDebtors", OpenWindow<frmDebtors>},
        {"frmSelectTemplates", OpenWindow<frmSelectTemplates>},
    };
}

// The window opened as its first use opens it, shown modeless and made the active one, as the user finds
// it; nullptr where it unloaded itself as it opened.
inline ui::Form* OpenActive(const Window& window) {
    ui::Form& form = window.open();
    if (!form.IsLoaded())
        return nullptr;
    // Shown without an argument, also for entries marked modal, so that the call returns and the
    // caller can type into the window.
    form.Show();
    // In Qt only a top-level widget can be active, hence window(), which climbs from a child to
    // the frame around it. EXPECT_TRUE records a failure and goes on; ASSERT_TRUE would not
    // compile in a function that returns a value.
    EXPECT_TRUE(testsupport::MakeActive(*form.Outer()->window())) << window.name << " never became active";
    QApplication::processEvents();
    return &form;
}
