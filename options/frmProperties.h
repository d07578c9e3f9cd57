#pragma once
// Facts about the current user database: its path and size, the number of clients and debts, and the
// amounts owed and paid. A double-click on the size compacts the database.
#include "options/TabPages.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabStrip.h"
#include <array>
#include <memory>

class frmProperties : public ui::Form {
    Q_OBJECT
public:
    frmProperties();

    ui::TabStrip tbsOptions;
    options::Pages picOptions;
    ui::Label lblDbName;
    ui::Label lblFileSize;
    ui::Label lblNumClients;
    ui::Label lblNumClientsDebts;
    ui::Label lblNumDebts;
    ui::Label lblAmountOwed;
    ui::Label lblAvgAmountOwed;
    ui::Label lblPaidAmount;
    std::array<std::unique_ptr<ui::CommandButton>, 2> cmdCancel; // (1) "&OK", (0) "&Cancel"

    // The size text of a file of this many bytes: "1,024 Bytes", "1.5 KB", "2 MB".
    static QString SizeText(double bytes);

    void LoadProperties();
    void ShowFileSize();
    void lblFileSize_DblClick();
    void tbsOptions_Click();
    void Form_KeyDown(int KeyCode, int Shift);

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setDbName(const QString& caption);
    void appendCount(ui::Label& label, const QString& source, bool countRows, const char* field);
    void appendAmount(ui::Label& label, const QString& query, const char* field);
};
