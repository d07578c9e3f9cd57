/*
 * Lists the first values of one source column in a small dialog. The opener hands over its field
 * list and grid through SetSource, and these stay in file-level pointers until Form_Load reads
 * them to fill List1 and the caption. Loading also restores the saved window position, which
 * Form_Unload stores again on closing.
 */
#include "legacy_import_export/frmBrowseData.h"
#include "core/Frame.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "platform/datacontrols/DBGrid.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Twips.h"

namespace {
// No more values than this past the first one are listed.
constexpr int LastSampleRow = 20;

// Neither pointer is owned, and both are shared by every instance of the form, so the list and
// grid must still exist when the form loads.
ui::ListBox* sourceFields = nullptr;
ui::DBGrid* sourceGrid = nullptr;
} // namespace

void frmBrowseData::SetSource(ui::ListBox* fields, ui::DBGrid* grid) {
    sourceFields = fields;
    sourceGrid = grid;
}

frmBrowseData::frmBrowseData() : Form(QStringLiteral("frmBrowseData")), List1(this), cmdOK(this, "&OK") {
    SetFixedDialog();
    SetWidth(3900);
    SetHeight(4200);
    List1.Move(60, 60, 3660, 3270);
    cmdOK.Move(1320, 3420, 1215, 375);
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
    cmdOK.Click = [this] { Unload(); };
}

void frmBrowseData::Form_Load() {
    platform::Step(ThreeD::BusyPointer);
    platform::Step([this] { ShowColumnSample(); });
    // Wide enough for its caption before it is centred, so that showing it does not move its middle.
    SetWidth(std::max(Width(), ui::toTwips(ui::TitleWidth(*this))));
    platform::Step([this] {
        if (core::TheFrame())
            ThreeD::CenterInParent(core::TheFrame()->Window(), *this);
    });
    platform::Step([this] {
        // An empty Top means that no position was saved, and the form then keeps its centred place
        // and computed width.
        const QString top = Registry::GetSetting(Name() + QStringLiteral("Top"));
        if (top.isEmpty())
            return;
        SetTop(vb::Val(top));
        SetLeft(vb::Val(Registry::GetSetting(Name() + QStringLiteral("Left"))));
        SetHeight(vb::Val(Registry::GetSetting(Name() + QStringLiteral("Height"))));
        SetWidth(vb::Val(Registry::GetSetting(Name() + QStringLiteral("Width"))));
    });
    platform::Step(ThreeD::DefaultPointer);
}

void frmBrowseData::ShowColumnSample() {
    if (!sourceFields || !sourceGrid || sourceFields->ListIndex() < 0)
        return;
    ui::DBGrid& grid = *sourceGrid;
    const int column = sourceFields->ItemData(sourceFields->ListIndex());
    platform::TrySilently([&] { grid.SetCol(column); });
    // With 100 rows, last is 20 and rows 0 to 20 give 21 values. A shorter source ends the loop at
    // its row count, or earlier at the first row the grid refuses.
    const long last = std::min<long>(grid.RowCount(), LastSampleRow);
    for (int row = 0; row <= last; ++row) {
        if (!platform::TrySilently([&] { grid.SetRow(row); }))
            break;
        List1.AddItem(grid.Text());
    }
    SetCaption(QStringLiteral("Contents of '") + sourceFields->List(sourceFields->ListIndex()) +
               QStringLiteral("'"));
}

void frmBrowseData::Form_Unload(int& /*cancel*/) {
    WINDOWS::SaveRestoreFormPosition(*this, true);
}
