#pragma once
// Small windows that record their events, a frame with a status bar, and the fixture that leaves no
// window behind.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextBox.h"
#include "tests/support/TestEnv.h"
#include <QMap>
#include <QStringList>

namespace uitest {

// What every test window did, as "name:Event" lines.
QStringList& Events();

// How a window named so behaves; set before the window is loaded.
struct Behaviour {
    bool unloadInLoad = false;
    int refuseQuery = 0;         // Cancel set by QueryUnload
    int refuseUnload = 0;        // Cancel set by Unload
    bool keepsPlacement = false; // restored by the load, saved by the unload
};
QMap<QString, Behaviour>& Behaviours();

class Probe : public ui::Form {
public:
    Probe(const QString& name, Kind kind) : Form(name, kind) {}
    int loads = 0;

protected:
    void Form_Load() override;
    void Form_Activate() override { Events() << Name() + ":Activate"; }
    void Form_Deactivate() override { Events() << Name() + ":Deactivate"; }
    void Form_QueryUnload(int& cancel, int mode) override;
    void Form_Unload(int& cancel) override;
};

// A dialog of a few controls: OK copies the text into the tag and unloads the window.
class frmDialog : public Probe {
public:
    frmDialog();
    ui::TextBox txtName;
    ui::CommandButton cmdOK;
};

class frmChildA : public Probe {
public:
    frmChildA() : Probe("frmChildA", Kind::MdiChild) {}
};

class frmChildC : public Probe {
public:
    frmChildC() : Probe("frmChildC", Kind::MdiChild) {}
};

class frmChildB : public Probe {
public:
    frmChildB() : Probe("frmChildB", Kind::MdiChild), txtNote(this), cmdOK(this) {}
    ui::TextBox txtNote;
    ui::CommandButton cmdOK;
};

class TestFrame : public ui::MdiFrame {
public:
    TestFrame();
    ui::StatusBar StatusBar1;
    bool autoCenter = false;
    ui::StatusBar* StatusPanelBar() override { return &StatusBar1; }
    bool AutoCenterChildren() const override { return autoCenter; }

protected:
    void Form_Activate() override { Events() << "MDI:Activate"; }
    void Form_QueryUnload(int&, int mode) override {
        Events() << QStringLiteral("MDI:QueryUnload%1").arg(mode);
    }
    void Form_Unload(int&) override { Events() << "MDI:Unload"; }
};

// Shows the frame; returns it.
TestFrame& ShowFrame();

class UiTest : public testsupport::TestEnv {
protected:
    void TearDown() override;
};

} // namespace uitest
