// Every window with frames, frame by frame: the controls a frame holds sit below its caption and its
// border's top line, inside the frame, as the windows were laid out.
#include "clients/frmCorrectNameFields.h"
#include "core/frmSplash.h"
#include "graphs/frmGraphs.h"
#include "import/frmImport.h"
#include "legacy_import_export/frmImportOld.h"
#include "options/frmOptions.h"
#include "platform/ui/Frame.h"
#include "templates/frmTemplateSetup.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/FramePaint.h"

namespace {

template <class W> ui::Form& Opened() {
    return ui::Get<W>();
}

struct FramedWindow {
    const char* name;
    ui::Form& (*open)();
};

// The frames of a window, nested ones included.
std::vector<ui::Frame*> FramesOf(const ui::Form& form) {
    std::vector<ui::Frame*> frames;
    for (ui::Control* control : ui::ControlsIn(&form))
        if (auto* frame = dynamic_cast<ui::Frame*>(control))
            frames.push_back(frame);
    return frames;
}

TEST_F(FrameTest, EveryFrameHoldsItsControlsBelowItsCaption) {
    SeedBook();
    SeedAction();
    StartWith("frmMain");
    ExpectImportOpening();
    const FramedWindow windows[] = {
        {"frmTemplateSetup", Opened<frmTemplateSetup>},
        {"frmGraphs", Opened<frmGraphs>},
        {"frmOptions", Opened<frmOptions>},
        {"frmImport", Opened<frmImport>},
        {"frmImportOld", Opened<frmImportOld>},
        {"frmCorrectNameFields", Opened<frmCorrectNameFields>},
        {"frmSplash", Opened<frmSplash>},
    };
    for (const FramedWindow& window : windows) {
        SCOPED_TRACE(window.name);
        const std::vector<ui::Frame*> frames = FramesOf(window.open());
        EXPECT_FALSE(frames.empty());
        for (ui::Frame* frame : frames) {
            SCOPED_TRACE((frame->Caption().isEmpty() ? frame->Name() : frame->Caption()).toStdString());
            for (const QWidget* child :
                 frame->container()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_EQ(testsupport::MisplacedInFrame(*frame, child), "");
        }
    }
}

} // namespace
