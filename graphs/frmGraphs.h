#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabStrip.h"

class GraphChart : public ui::PictureBox {
public:
    explicit GraphChart(QWidget* parent);
    void EditCopy();
    void EditPaste();
};

class frmGraphs : public ui::Form {
public:
    frmGraphs();

    ui::TabStrip TabStrip1;
    ui::PictureBox picOptions;
    GraphChart MSChart1;

    void ShowOptions();
    void HideOptions();
    void GetTabs();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
};

class frmGraphSetup : public ui::Form {
public:
    frmGraphSetup() : Form(QStringLiteral("frmGraphSetup")) { SetCaption(QStringLiteral("Graph Setup")); }
};
