#pragma once
// The Graphs window: one tab per visible graph definition, the chart of the selected one, and the
// sliding "Graph Options" panel. The build of the chart (tbsOptions_Click) is in frmGraphs_Build.cpp.
#include "platform/chart/MSChart.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include <cassert>
#include <memory>

namespace db {
class Database;
class QueryDef;
class Recordset;
} // namespace db
namespace core {
class UserDb;
} // namespace core

// What a chart build charts: the view and the identifier entry (item data -2 "All (Combined)", -3
// "All (Identifiers)", -1 "General", 0 an identifier, whose text is `identifier`).
struct GraphChoices {
    bool actions = false; // the "Actions" view; else "Time"
    int entry = 0;
    QString identifier;
    bool identifierEntry() const { return entry >= 0; }
};

class frmGraphs : public ui::Form {
public:
    frmGraphs();

    ui::TabStrip tbsOptions;
    chart::MSChart MSChart1;
    ui::Frame Frame1;
    ui::Frame fmeChartType;
    ui::ListBox lstChartType;
    ui::CheckBox chkTitle;
    ui::TextBox txtChartTitle;
    ui::CheckBox chkLegend;
    ui::Frame Frame2;
    ui::Frame Frame3;
    ui::ComboBox cboIdentifiers;
    ui::CommandButton cmdSetup;
    ui::CommandButton cmdExit;
    // "&2D" (0) and "&3D" (1).
    ui::OptionButton& Option1(int index) {
        assert(index == 0 || index == 1);
        return index == 0 ? option1_0_ : option1_1_;
    }
    // "&Actions" (1) and "&Time" (2).
    ui::OptionButton& Option2(int index) {
        assert(index == 1 || index == 2);
        return index == 1 ? option2_1_ : option2_2_;
    }

    bool OptionsSliding = false;

    void ShowOptions();
    void HideOptions();
    void GetTabs();

    // The chart build and its helpers.
    void tbsOptions_Click();
    void cboIdentifiers_Click();
    bool FindChartRow(const QString& Label);
    bool IsGeneralIdentifier(db::Database& Database, const QString& Identifier);
    std::unique_ptr<db::QueryDef> GetTemplateGraphQuery(db::Database& Database, int32_t TemplateID);

    void Option1_Click(int Index);
    void lstChartType_Click();
    // Ctrl+Tab selects the next tab (the window sees keys before its controls).
    void Form_KeyDown(int KeyCode, int Shift);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;
    // A right-button press on the window's background pops up the options menu.
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;

private:
    void wireEvents();
    void placeControls();
    void RestoreGraphSettings();
    void AddSpecialIdentifiers();
    void SaveGraphSettings();
    void chkTitle_Click();
    void chkLegend_Click();
    void MSChart1_PointPicked(int Series);
    void Frame1_MouseDown(int Button);
    void MSChart1_MouseDown(int Button);
    void cmdSetup_Click();
    void layOut();
    bool layOutGrid(const std::unique_ptr<core::UserDb>& database, const GraphChoices& ch);
    void rebuildChartTypes();
    void setDefaultTitle();
    bool readDefinition(QString& statement, std::unique_ptr<core::UserDb>& database);
    void fillColumns(db::Database& database, const QString& base, const GraphChoices& ch);
    void labelColumns(db::Database& database, bool actions);
    void labelRows(const GraphChoices& ch);
    void placeRecord(db::Database& database, const db::Recordset& records, int entry);
    void enableOptions();

    ui::OptionButton option1_0_;
    ui::OptionButton option1_1_;
    ui::OptionButton option2_2_;
    ui::OptionButton option2_1_;
};

class frmGraphSetup : public ui::Form {
public:
    frmGraphSetup();

    ui::Label Label1;
    ui::ListBox lstGraphs;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;

    void LoadGraphList();

protected:
    void Form_Load() override;

private:
    void cmdOK_Click();
    void lstGraphs_ItemCheck();
};
