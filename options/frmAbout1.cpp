/*
 * Fills and arranges the About box and answers its links and buttons. The constructor places the
 * controls and wires their handlers. Form_Load then sets the texts, takes the user's logo if there
 * is one, makes room for it and ends with Form_Resize, which needs the final label heights and the
 * final place of the separator. Moving the pointer over a link puts its tooltip in the status
 * text, and the disclaimer and the bare form clear it again. The two links share one opener, while
 * the system information button tries two registry entries in turn.
 */
#include "options/frmAbout1.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "platform/shell/Files.h"
#include "platform/shell/Launch.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Picture.h"
#include <QDir>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

using platform::Step;

// The old box broke its lines with a line feed followed by a carriage return.
const QString Break = QStringLiteral("\n\r");
const char* const SloganFirst = "Your Accounts Receivable,";
const char* const SloganSecond = "Collected with Care";
const char* const Notice = "This program is protected by copyright law. Copying or passing on the whole "
                           "program or any part of it without permission is not allowed.";
// Both greys have three equal bytes, so they read the same whichever end the red byte is at.
constexpr uint32_t Grey = 0x808080;
constexpr uint32_t LightGrey = 0xE0E0E0;

// The picture the box shows when the program folder holds no logo of the user's own.
QPixmap EmbeddedPicture() {
    QPixmap picture(32, 32);
    // A new pixmap starts with undefined contents; without this fill the corners around the disc
    // could show anything.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x4e, 0x9a));
    painter.setPen(Qt::NoPen);
    // The disc spans 1 to 31 in a picture of 32, which leaves a margin for its smoothed edge.
    painter.drawEllipse(1, 1, 30, 30);
    // Text is drawn with the pen, which was switched off above to keep an outline off the disc.
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("K"));
    return picture;
}

// "userlogo.bmp" in the program folder, found whatever the letter case of its name; "" when absent.
QString UserLogo() {
    const QDir folder(core::AppPath);
    // entryList gives bare names, so filePath puts the folder back in front. Where names differing
    // only in case can exist side by side, the first one listed wins.
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(QStringLiteral("userlogo.bmp"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return QString();
}

// Rounds to the nearest whole number, a half to the even neighbour.
long RoundEven(double value) {
    // lrint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    return std::lrint(value);
}

} // namespace

const QString frmAbout1::SupportAddress = QStringLiteral("support@example.com");
const QString frmAbout1::WebAddress = QStringLiteral("www.example.com");

frmAbout1::frmAbout1()
    : Form(QStringLiteral("frmAbout1")), picIcon(this), lblTitle(this), lblDescription(this),
      lblDisclaimer(this), lblEMail(this), lblInternet(this), lblVersion(this), cmdOK(this, "OK"),
      cmdSysInfo(this, "&System Info...") {
    SetFixedDialog();
    SetWidth(5745);
    SetHeight(3555);
    picIcon.SetBorderStyle(0);
    // makeRoomForPicture measures this box, so the box has to follow the size of whatever picture
    // it holds.
    picIcon.SetAutoSize(true);
    picIcon.Move(240, 240);
    picIcon.SetPicture(EmbeddedPicture());
    lblTitle.Move(1050, 240, 4455, 480);
    lblTitle.SetFontBold(true);
    lblDescription.Move(1050, 780, 4455, 975);
    lblDescription.SetAutoSize(true);
    // The counter is signed because the loop ends by stepping below 0, which an unsigned one could
    // not do.
    for (int i = 1; i >= 0; --i) {
        Line1[size_t(i)] = std::make_unique<ui::Label>(this);
        Line1[size_t(i)]->SetIndex(i);
    }
    // The grey line covers 1875 to 1890, exactly where the light one begins, so the two touch and
    // look like one engraved separator.
    Line1[1]->Move(120, 1875, 5400, 15);
    Line1[1]->SetBackColor(Grey);
    Line1[0]->Move(120, 1890, 5400, 30);
    Line1[0]->SetBackColor(LightGrey);
    lblDisclaimer.Move(240, 2040, 3840, 420);
    lblDisclaimer.SetWordWrap(true);
    lblDisclaimer.SetAutoSize(true);
    lblDisclaimer.SetCaption(QString::fromLatin1(Notice));
    for (ui::Label* link : {&lblEMail, &lblInternet}) {
        link->SetAutoSize(true);
        link->SetForeColor(ui::vbBlue);
        link->widget()->setCursor(Qt::PointingHandCursor);
    }
    lblVersion.SetVisible(false);
    cmdOK.Move(4245, 2040, 1260, 345);
    // OK is both the default and the cancel button, so Enter and Esc each close the box.
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
    cmdSysInfo.Move(4245, 2520, 1260, 345);
    // Without tracking, Qt reports moves only while a mouse button is held, and Form_MouseMove
    // could not clear the status text on a plain hover.
    setMouseTracking(true);
    cmdOK.Click = [this] { Unload(); };
    cmdSysInfo.Click = [this] { StartSysinfo(); };
    lblEMail.Click = [this] { lblEMail_Click(); };
    lblInternet.Click = [this] { lblInternet_Click(); };
    // The tooltip is read at the time of the move, so the text that Form_Load sets later is the
    // one shown.
    lblEMail.MouseMove = [this](int, int, float, float) {
        Solvanto_Source::SetStatusText(lblEMail.ToolTipText());
    };
    lblInternet.MouseMove = [this](int, int, float, float) {
        Solvanto_Source::SetStatusText(lblInternet.ToolTipText());
    };
    // This label sits directly above the e-mail link, so a pointer leaving the link upwards lands
    // here and not on the form.
    lblDisclaimer.MouseMove = [](int, int, float, float) { Solvanto_Source::SetStatusText(QString()); };
}

void frmAbout1::Form_Load() {
    Step([this] { SetCaption(QStringLiteral("About ") + core::AppTitle); });
    Step([this] { ThreeD::CenterOnScreen(*this); });
    Step([this] {
        lblTitle.SetCaption(core::AppTitle + QStringLiteral(" for Windows") + Break +
                            QStringLiteral("Version ") +
                            QStringLiteral("%1.%2.%3")
                                .arg(Solvanto_Source::VersionMajor)
                                .arg(Solvanto_Source::VersionMinor)
                                .arg(Solvanto_Source::VersionRevision));
    });
    Step([this] {
        const QString logo = UserLogo();
        if (!logo.isEmpty())
            picIcon.SetPicture(ui::LoadPicture(logo));
        // Called for either picture, and after any swap, since it works from the size the box has
        // now.
        makeRoomForPicture();
    });
    Step([this] {
        lblDescription.SetCaption(QString::fromLatin1(SloganFirst) + Break +
                                  QString::fromLatin1(SloganSecond) + Break + Break +
                                  QStringLiteral("This Program is Designed to assist you in the") + Break +
                                  QStringLiteral("Collection of Your Debts"));
    });
    Step([this] {
        lblEMail.SetCaption(QStringLiteral("Email:    ") + SupportAddress);
        lblEMail.SetToolTipText(QStringLiteral("Send an E-Mail to '") + SupportAddress + QLatin1Char('\''));
        lblInternet.SetCaption(QStringLiteral("Internet: ") + WebAddress);
        lblInternet.SetToolTipText(QStringLiteral("Goto http://") + WebAddress);
    });
    // Comes last because the block's height depends on the captions set above, and its place on a
    // separator that makeRoomForPicture may have moved.
    Form_Resize();
}

// The three lower labels stand as one block in the middle of the band below the separator; OK is level
// with the block's top and System Info ends where it ends.
void frmAbout1::Form_Resize() {
    Step([this] {
        const double y = Line1[0]->Top();
        const double h = ScaleHeight();
        const double block = lblDisclaimer.Height() + lblEMail.Height() + lblInternet.Height();
        // Both halves are whole-number divisions. With y 1890, a height of 3100 and a block of
        // 930, the top is 1890 + 605 - 465 = 2030.
        lblDisclaimer.SetTop(y + double(RoundEven(h - y) / 2) - double(RoundEven(block) / 2));
        // Each label hangs from the one above it, so they must be placed from top to bottom.
        lblEMail.Move(lblDisclaimer.Left(), lblDisclaimer.Top() + lblDisclaimer.Height());
        lblInternet.Move(lblDisclaimer.Left(), lblEMail.Top() + lblEMail.Height());
        cmdOK.SetTop(lblDisclaimer.Top());
        cmdSysInfo.SetTop(lblInternet.Top() + lblInternet.Height() - cmdSysInfo.Height());
    });
}

// The picture box takes its picture's size, and a logo of the user's own may be larger than the
// embedded picture: the texts then stand right of it and the lower band below it, the window growing by
// as much, so that nothing lies under the picture.
void frmAbout1::makeRoomForPicture() {
    constexpr double gap = 120;
    // The overlap with the texts, or 0 when there is none. A box at 240 that is 1200 wide gives
    // 240 + 1200 + 120 - 1050 = 510; one that is 480 wide gives -210, hence 0.
    const double right = std::max(0.0, picIcon.Left() + picIcon.Width() + gap - lblTitle.Left());
    // The same sum downwards, against the upper line: a box 1800 high gives 240 + 1800 + 120 -
    // 1875 = 285.
    const double down = std::max(0.0, picIcon.Top() + picIcon.Height() + gap - Line1[1]->Top());
    if (right == 0 && down == 0)
        return;
    for (ui::Control* text : std::initializer_list<ui::Control*>{&lblTitle, &lblDescription})
        text->SetLeft(text->Left() + right);
    // The lines keep their left end and grow by the window's extra width, so they still span it.
    for (const auto& line : Line1)
        line->Move(line->Left(), line->Top() + down, line->Width() + right, line->Height());
    // Only the sideways shift is needed here; Form_Resize works out the buttons' tops from the
    // moved separator.
    for (ui::Control* button : std::initializer_list<ui::Control*>{&cmdOK, &cmdSysInfo})
        button->SetLeft(button->Left() + right);
    SetWidth(Width() + right);
    SetHeight(Height() + down);
}

void frmAbout1::Form_MouseMove() {
    Solvanto_Source::SetStatusText(QString());
}

void frmAbout1::lblEMail_Click() {
    openLink(QStringLiteral("mailto:") + SupportAddress, QStringLiteral("Unable to Find E-Mail Program!"));
}

void frmAbout1::lblInternet_Click() {
    openLink(QStringLiteral("http://") + WebAddress, QStringLiteral("Cannot Find Web Browser!"));
}

// Only "no program for this kind of link" gets its own message; any other answer counts as opened.
void frmAbout1::openLink(const QString& target, const QString& noProgram) {
    Step([&] {
        if (shell::OpenLink(target) == shell::SE_ERR_NOASSOC)
            msg::ShowMessage(noProgram, ui::vbExclamation);
    });
}

void frmAbout1::StartSysinfo() {
    // Leaving the lambda by return counts as started and leaving it by an exception as not, so the
    // single message below covers every failed route.
    const bool started = platform::TrySilently([] {
        QString program;
        // The first entry holds the program's full path, the second only its folder, to which the
        // file name has to be added.
        if (Registry::ReadRegValue(Registry::HKEY_LOCAL_MACHINE,
                                   QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                   QStringLiteral("PATH"), program)) {
            shell::StartProgram(program);
            return;
        }
        QString folder;
        if (Registry::ReadRegValue(Registry::HKEY_LOCAL_MACHINE,
                                   QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                   QStringLiteral("MSINFO"), folder)) {
            // The replacement works on a copy, since replace changes the string it is called on. A
            // folder C:\Tools\Info becomes C:/Tools/Info/MSINFO32.EXE.
            const QString file = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')) +
                                 QStringLiteral("/MSINFO32.EXE");
            if (shell::FileExists(file)) {
                shell::StartProgram(file);
                return;
            }
        }
        // Reached when neither entry led to a program; throwing turns that into the same "not
        // started" result as any other failure.
        throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
    });
    if (!started)
        msg::ShowMessage(QStringLiteral("System Information is Unavailable At This Time"), ui::vbInformation);
}
