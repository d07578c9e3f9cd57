#pragma once
// The tip of the day. Whether it appears at all is its own decision, made while it loads: with tips
// switched off, or without the tips database, it unloads itself at once.
#include "platform/ui/CheckBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include <QStringList>
#include <random>

class frmTip : public ui::Form {
    Q_OBJECT
public:
    frmTip();

    ui::PictureBox Picture1;
    ui::Label Label1;
    ui::TextBox lblTipText;
    ui::CheckBox chkLoadTipsAtStartup;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdNextTip;

    // Collects the tips of the pool from the database and shows one; false when there were none.
    bool LoadTips(const QString& sFile);
    void DisplayCurrentTip();
    const QStringList& TipList() const { return tipList_; }
    int CurrentTip() const { return currentTip_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

private:
    void ShowRandomTip();
    void ReadPool(const QString& sFile);

    QStringList tipList_;
    int currentTip_ = 0;
    bool shown_ = false; // the window passed its checks and shows a tip
    std::mt19937 random_;
};
