#pragma once
// The whole program started over a small book: Ann Lee of Acme owes two debts, Bob Brown of Zeta Ltd
// one, Cy Doe of Acme has paid his. The start window's picture is in place.
#include "clients/frmClient.h"
#include "platform/ui/Pointer.h"
#include "templates/frmTemplateSetup.h"
#include "tests/startup/ProgramFixture.h"
#include "tests/support/QtPrint.h"
#include "tests/support/WindowManager.h"
#include "tracker/frmSelectTemplates.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QThread>

// Lets the window system catch up, as it does between a user's keys (a real display maps, maximises and
// activates windows after the call that asked for it).
inline void Settle() {
    for (int i = 0; i < 10; ++i) {
        ui::DoEvents();
        QThread::msleep(20);
    }
}

// The frame's title as it changes, from the watch's start: how many times, and every title it took.
class TitleWatch : public QObject {
public:
    explicit TitleWatch(QWidget& frame) : frame_(frame) { frame.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &frame_ && e->type() == QEvent::WindowTitleChange)
            titles << frame_.windowTitle();
        return false;
    }
    int Changes() const { return int(titles.size()); }
    // The titles that named more than one child.
    QStringList NamingTwo() const {
        QStringList two;
        for (const QString& title : titles)
            if (title.count(QStringLiteral(" - [")) > 1)
                two << title;
        return two;
    }
    QStringList titles;

private:
    QWidget& frame_;
};

class FrameTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        QDir(appPath()).mkpath("bmps");
        QImage city(64, 48, QImage::Format_RGB32);
        city.fill(Qt::gray);
        city.save(appPath() + "bmps/city640X480.jpg", "JPG");
    }

    void SeedBook() {
        Sql(UserDb(), "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES "
                      "(1, 'Ann', 'Lee', 'Acme'), (2, 'Bob', 'Brown', 'Zeta Ltd'), (3, 'Cy', 'Doe', 'Acme')");
        Sql(UserDb(),
            "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], DebtDate, "
            "InvoiceNum, Paid) VALUES "
            "(10, 1, 300, 0, 300, '2004-05-01', 'A-1', 0), (11, 1, 250, 0, 250, '2004-06-01', 'A-2', 0), "
            "(20, 2, 500, 0, 500, '2004-05-20', 'B-1', 0), (30, 3, 900, 900, 0, '2004-01-01', 'C-1', 1)");
    }

    // An open-ended action with its template file, so that the template set-up window opens on it.
    void SeedAction() {
        Sql(UserDb(),
            "INSERT INTO Templates (TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) VALUES "
            "('Final Demand', 'Templates\\Collection.rtf', 0, 99999999)");
    }

    // Starts the program and opens the template set-up window over day ranges of 0 to 120, with no action
    // of its own yet (which it says).
    frmTemplateSetup& OpenSetUpWindow() {
        Sql(UserDb(), "DELETE FROM Settings");
        Sql(UserDb(), "INSERT INTO Settings (TemplateDayMin, TemplateDayMax) VALUES (0, 120)");
        StartWith();
        script.expectMessage("No Templates Have Been Created for This Group!");
        return ui::Get<frmTemplateSetup>();
    }

    // Starts the program on its start window over the book and an action, offering no sample data. A run that
    // wants a window manager fails here where none manages the display.
    void StartOverTheBook() {
        if (testsupport::WindowManagerWanted() && !testsupport::WindowManagerRuns())
            FAIL() << "no window manager manages the display";
        SeedBook();
        SeedAction();
        Registry::SaveSetting("Sample", "False");
        StartWith("frmMain");
    }

    // Starts the program with this start window and no question on the way.
    void StartWith(const QString& startWindow = QString()) {
        Registry::SaveSetting("StartWindow", startWindow);
        ASSERT_FALSE(Start());
    }

    // Scripts the opening of an import `times` times: no sample data to offer removing, No to the backup,
    // and a small source of clients chosen in the file dialog.
    void ExpectImportOpening(int times = 1) {
        Registry::SaveSetting("Sample", "False");
        const QString source = CsvSource();
        for (int i = 0; i < times; ++i)
            script.expectMessage("Backup Database?", ui::vbNo).expectOpenFile(source);
    }

    // A small source of clients for the import.
    QString CsvSource() {
        const QString source = scratch("clients.csv");
        QFile csv(source);
        if (!csv.exists() && csv.open(QIODevice::WriteOnly))
            csv.write("CompanyName,Phone\r\nAcme,555 0101\r\n");
        return source;
    }

    // How the import's file dialog is answered.
    enum class FileDialog { ChooseSource, Cancel, NotAsked };

    // Opens the child window of this name as the user does, from the frame's menus; the import asks
    // whether to back up first (No) and for its file.
    void OpenChild(const QString& name, FileDialog file = FileDialog::ChooseSource) {
        MDI& f = Frame();
        if (name == "frmMain")
            f.mnuWindowMain.DoClick();
        else if (name == "frmClient")
            f.mnuWindowDatabase.DoClick();
        else if (name == "frmExplorerStyle")
            f.mnuControlExplorer.DoClick();
        else if (name == "frmGraphs")
            f.mnuWindowGraphs.DoClick();
        else if (name == "frmSelectTemplates")
            f.mnuWindowTracker.DoClick();
        else if (name == "frmDebtors")
            OpenDebtors();
        else if (name == "frmImport")
            OpenImport(file);
    }

    // The debtor lists come from the action picker's OK.
    void OpenDebtors() {
        Frame().mnuWindowTracker.DoClick();
        if (auto* picker = static_cast<frmSelectTemplates*>(ui::FindForm("frmSelectTemplates"));
            picker && picker->cmdOK.Enabled())
            picker->cmdOK.Press();
    }

    void OpenImport(FileDialog file) {
        script.expectMessage("Backup Database?", ui::vbNo);
        if (file != FileDialog::NotAsked)
            script.expectOpenFile(file == FileDialog::Cancel ? QString() : CsvSource());
        Frame().mnuFileImport[0].DoClick();
    }

    frmClient& Client() { return ui::Get<frmClient>(); }

    // The window system activates the frame again, as when a question's window hands the focus back or the
    // user comes back from another program: the program loses the activation and gets it back, to the
    // window that had it.
    void FrameActivatedAgain() {
        QWidget* const active = QApplication::activeWindow();
        QApplication::setActiveWindow(nullptr);
        QEvent away(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &away);
        QEvent back(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(qApp, &back);
        QApplication::setActiveWindow(active ? active : Frame().MainWindow());
    }

    // The minimise, restore and close buttons at the right of the frame's menu bar, nullptr when none show.
    QWidget* ShownButtons() {
        QWidget* buttons = Frame().MainWindow()->menuBar()->cornerWidget(Qt::TopRightCorner);
        return buttons && buttons->isVisible() ? buttons : nullptr;
    }
    // The buttons of this child, while it is shown maximised.
    static QWidget* ButtonsOf(const ui::Form& child) {
        return static_cast<const QMdiSubWindow*>(child.Outer())->maximizedButtonsWidget();
    }

    // The captions of the children open in the work area.
    QStringList OpenChildren() {
        QStringList open;
        for (const ui::Form* child : Frame().Children())
            if (child->Visible())
                open << child->Caption();
        return open;
    }

    // The frame names the active child in its title, and shows that child's minimise, restore and close
    // buttons at the right of its menu bar, only while that child is maximised; its Window menu lists the
    // open children alone.
    void ExpectFrameShowsOpenChildren() {
        MDI& f = Frame();
        const ui::Form* active = f.ActiveChild();
        const bool maximised = active && active->WindowState() == ui::vbMaximized;
        EXPECT_EQ(
            f.MainWindow()->windowTitle().toStdString(),
            (maximised ? core::AppTitle + " - [" + active->Caption() + "]" : core::AppTitle).toStdString());
        EXPECT_EQ(ShownButtons(), maximised ? ButtonsOf(*active) : nullptr)
            << (maximised ? "not the buttons of the maximised child" : "buttons with no maximised child");
        QStringList listed;
        for (const QString& entry : f.mnuWindow.RefreshWindowList())
            listed << entry.section(' ', 1);
        EXPECT_EQ(listed.join(", ").toStdString(), OpenChildren().join(", ").toStdString());
    }

    static QStringList Entries(const ui::ComboBox& combo) {
        QStringList out;
        for (int i = 0; i < combo.ListCount(); ++i)
            out << combo.List(i);
        return out;
    }
    static QString Chosen(const ui::ListBox& list) {
        return list.ListIndex() < 0 ? QString() : list.List(list.ListIndex());
    }
    static QString Chosen(const ui::ComboBox& combo) {
        return combo.ListIndex() < 0 ? QString() : combo.List(combo.ListIndex());
    }

    // The client database's debt page in one line: the chosen client, its debt entries, which of the
    // debt list and the debt buttons are enabled, and the total.
    static std::string DebtPage(frmClient& w) {
        QStringList debts;
        for (int i = 0; i < w.lstDebts.ListCount(); ++i)
            debts << w.lstDebts.List(i).trimmed();
        const auto on = [](const ui::Control& c) { return QString(c.Enabled() ? "on" : "off"); };
        return QString("%1 | %2 | list %3, New %4, Save %5, Delete %6 | %7")
            .arg(Chosen(w.cboClient(0)), debts.join(", "), on(w.lstDebts), on(w.cmdPaymentsNew),
                 on(w.cmdPaymentsSave), on(w.cmdPaymentsDelete), w.lblTotal.Caption())
            .toStdString();
    }
    // The debt page with no client to show.
    static std::string NoClientDebtPage() {
        return " |  | list off, New off, Save off, Delete off | Total Amount Owed is £0.00";
    }

    // Brings the client database to the front again as a user does: another control centre, then it.
    void ReactivateClient() {
        Frame().mnuWindowGraphs.DoClick();
        Settle();
        Frame().mnuWindowDatabase.DoClick();
        Settle();
        ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
    }
};
