#pragma once
// The import wizard: the user's own file (delimited text, a table of a database file, a worksheet, a
// dBASE, FoxPro, Lotus or Paradox file) bound to the hidden data control, its columns matched to the
// fields of debts and clients, saved matchings, and the engine that merges the rows into the user
// database in one transaction.
#include "platform/datacontrols/DataControl.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/F1Book.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include <functional>

namespace db {
class Database;
}

class frmImport : public ui::Form {
    Q_OBJECT
public:
    frmImport();

    ui::Frame Frame3;
    ui::ListView lstMatch;
    ui::Frame Frame2;
    ui::ComboBox cboView;
    ui::PictureBox Picture1;
    ui::Image Image1;
    ui::F1Book F1Book1;
    ui::Frame Frame4;
    ui::TextBox Label1;
    ui::ComboBox cboImport;
    ui::CommandButton cmdSave;
    ui::CommandButton cmdOptions;
    ui::CommandButton cmdStart;
    ui::CommandButton cmdGo;
    ui::CommandButton cmdCancel;
    ui::DataControl Data1;
    ui::Label Line1; // the separator above the buttons

    // The first activation has been handled.
    bool HasBeen = false;

    // The window: every control shown or hidden (the data control and the grid stay hidden), every
    // control but Cancel, Select File and the data control enabled or disabled.
    void HideControls(bool Hide);
    void EnableControls(bool Enable);

    // The source.
    void cmdStart_Click();
    void TemplateFile();
    void UseNewFile(const QString& TheFile);
    QString SelectSourceTable(const QString& path);
    void FillSourceFields();
    QString GetFilterEntry(const QString& typeWord, const QString& pattern);
    QString FindOdbcDriver();
    QString GetConnectType();
    // The file last bound as the source ("" before the first).
    const QString& SourceFile() const { return Frame2.Tag(); }

    // The matching.
    void FillMatchList(ui::ListView& list, const QString& table, bool clear);
    void lstMatch_ItemClick(ui::ListItem* item);
    void cboView_Click();
    void UpdateSelectedMatch();
    bool CheckMatches();
    void cmdGo_Click();

    // Saved definitions.
    void LoadDefinitionList();
    void cboImport_Click();
    void ApplyDefinition();
    void cboImport_KeyPress(int& KeyAscii);
    void DoDeleteDefinition();
    void cmdSave_Click();

    // The import.
    void DoImport();

    void cmdCancel_Click();
    void cmdOptions_Click();
    void cmdStart_KeyPress(int& KeyAscii);

    // The pause between the engine's steps (about a second); the benchmark and the tests leave it out.
    static std::function<void()>& Pause();
    // The data-source names the file filter looks through; tests put a list of their own in place.
    static std::function<QStringList()>& DataSourceNames();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;

private:
    // What the file dialog gave: nothing to bind, a file chosen, or Cancel over the file bound before.
    enum class SourceChoice { Nothing, NewFile, SameFile };

    void layOut();
    void Picture1_Resize();
    SourceChoice chooseFile();
    void bindTemplate();
    void replayMatchedRows();
    void clickRow(ui::ListItem& row);
    QString bindConnect();
    void applyChosenDefinition();
    void unmatchAll();
    void matchSavedRows();
    void saveDefinition(db::Database& settings, const QString& name, platform::Value& id);
    void showSample(int field);
    void fillSampleFrom(int field);
    // The pieces of the import engine (ImportEngine.cpp).
    friend class ImportRun;

    bool formLoaded_ = false;
    QString keys_;              // what was typed on the Select File button
    QString lastDefinition_;    // the name typed at the last save
    ui::ImageList matchImages_; // the matched row's picture
};

// The company-file import window, which the frame opens beside this one.
#include "import/frmImportXA.h"
