// The windows the program shows at its start, made with plain Qt and nothing else: a splash with the same
// fonts and logo, a maximised frame with its menus, toolbars, MDI area and status bar, the start window's
// panel of buttons and its picture, drawn, then the tip of the day as a modal dialog. It reads no
// database and keeps no settings: what the program takes beyond this program's time is what its own code
// adds.
// Usage: same_windows PROGRAM-FOLDER (for the logo and the start window's picture).
#include "platform/ui/Look.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

QFont Font(const char* family, double points, bool bold, bool italic = false) {
    QFont font{QString::fromLatin1(family)};
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QLabel* Label(QWidget* parent, const QString& text, const QFont& font, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setGeometry(place);
    return label;
}

QPushButton* Button(QWidget* parent, const QString& text, QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    return button;
}

// The splash: a framed panel with the logo, the title, the edition and the version.
QWidget* ShowSplash(const QString& folder) {
    auto* splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->resize(492, 332);
    auto* frame = new QFrame(splash);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(10, 4, 472, 318);
    auto* logo = new QLabel(frame);
    logo->setPixmap(QPixmap(folder + QStringLiteral("/UserLogo.bmp")));
    logo->setFrameStyle(QFrame::Box);
    logo->setGeometry(QRect(QPoint(80, 20), logo->sizeHint()));
    Label(frame, QStringLiteral("Kavo Solvanto"), Font("Arial", 32.25, true), {80, 100, 312, 52});
    QLabel* edition = Label(frame, QStringLiteral("Single User Version"),
                            Font("Comic Sans MS", 12, true, true), {80, 152, 312, 28});
    edition->setAlignment(Qt::AlignCenter);
    edition->setFrameStyle(QFrame::Box);
    edition->setStyleSheet(QStringLiteral("color: #0000C0; background: #FFE0C0"));
    Label(frame, QStringLiteral("Version 1.0"), Font("Arial", 12, true), {300, 188, 92, 20});
    splash->move(splash->screen()->availableGeometry().center() - splash->rect().center());
    splash->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    return splash;
}

void AddMenus(QMenuBar* bar) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> menus = {
        {"&File",
         {"&New", "&Save", nullptr, "Change &Password", nullptr, "&Import", nullptr, "&Properties", nullptr,
          "&Close", "E&xit\tAlt+F4"}},
        {"&Edit", {"C&ut", "&Copy", "&Paste", nullptr, "&Find"}},
        {"&View", {"&Toolbar", "&Status Bar", nullptr, "&Only Clients With Debts"}},
        {"&Options", {"&Options...", "&Template Setup...", nullptr, "&Backup && Restore..."}},
        {"&Control Centers", {"&Debt Tracker", "&Client Database", "Debt &Explorer", "&Graphs"}},
        {"&Window",
         {"&Cascade", "Tile &Horizontally", "Tile &Vertically", "&Arrange Icons", nullptr, "&Main Window"}},
        {"&Help", {"&Contents", "&Tip of the Day", "&Tour", nullptr, "&About"}},
    };
    for (const auto& [title, entries] : menus) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(title));
        for (const char* entry : entries)
            entry ? (void)menu->addAction(QString::fromLatin1(entry)) : (void)menu->addSeparator();
    }
}

void AddToolbars(QMainWindow& frame) {
    static const char* const pictures[] = {"standardbutton-close",
                                           "filecontents",
                                           "viewdetailed",
                                           "standardbutton-delete",
                                           "trash",
                                           "file",
                                           "standardbutton-apply",
                                           "up",
                                           "computer",
                                           "viewlist",
                                           "fileinfo",
                                           "standardbutton-save",
                                           "diropen",
                                           "desktop"};
    QToolBar* tools = frame.addToolBar(QString());
    for (const char* picture : pictures)
        tools->addAction(QIcon(QPixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-16.png")
                                           .arg(QLatin1String(picture)))),
                         QString());
    QToolBar* progress = frame.addToolBar(QString());
    auto* bar = new QProgressBar;
    bar->setMaximumWidth(240);
    progress->addWidget(bar)->setVisible(false); // shown only while an operation runs
}

void AddStatusPanels(QStatusBar* status) {
    const std::pair<const char*, int> panels[] = {{"Initializing, Please Wait...", 400},
                                                  {"CAPS", 60},
                                                  {"NUM", 60},
                                                  {"SCRL", 60},
                                                  {"15/12/2026", 96},
                                                  {"22:04", 80}};
    for (const auto& [text, width] : panels) {
        auto* panel = new QLabel(QString::fromLatin1(text));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(width);
        status->addWidget(panel, width == 400 ? 1 : 0);
    }
}

// The start window: a teal panel with the four large buttons, the picture and the three small ones.
void AddStartWindow(QMdiArea& area, const QString& folder) {
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Main Window"));
    auto* panel = new QWidget(window);
    panel->setGeometry(0, 0, 613, 357);
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(QColor(0, 192, 192)));
    auto* title = Button(panel, QStringLiteral("KAVO SOLVANTO"), {8, 8, 593, 56});
    title->setFont(Font("Garamond", 21.75, true));
    title->setEnabled(false);
    Button(panel, QString(), {8, 68, 159, 277})->setEnabled(false);
    Button(panel, QString(), {172, 68, 429, 236})->setEnabled(false);
    Button(panel, QString(), {172, 308, 429, 37})->setEnabled(false);
    const char* const large[] = {"Debt Tracker", "Client Database", "Debt Explorer", "Graphs"};
    for (int i = 0; i < 4; ++i)
        Button(panel, QString::fromLatin1(large[i]), {20, 80 + 64 * i, 133, 59})
            ->setFont(Font("Bookman Old Style", 11.25, false));
    auto* picture = new QLabel(panel);
    picture->setGeometry(176, 72, 420, 227);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(folder + QStringLiteral("/bmps/city640X480.jpg")));
    Button(panel, QStringLiteral("&Import Wizard"), {180, 316, 141, 21});
    Button(panel, QStringLiteral("&Backup && Restore"), {324, 316, 133, 21});
    Button(panel, QStringLiteral("&Quit"), {460, 316, 133, 21});
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->showMaximized();
}

void ShowTipOfTheDay(QWidget* parent) {
    QDialog tip(parent,
                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    tip.setWindowTitle(QStringLiteral("Tip of the Day"));
    tip.setFixedSize(430, 220);
    auto* page = new QWidget(&tip);
    page->setGeometry(8, 8, 321, 185);
    page->setAutoFillBackground(true);
    page->setPalette(QPalette(Qt::white));
    Label(page, QStringLiteral("Did you know..."), Font("Liberation Sans", 12, true), {36, 4, 241, 25});
    auto* text = new QPlainTextEdit(
        QStringLiteral("You can see every debt of a client at a glance in the Debt Explorer."), page);
    text->setReadOnly(true);
    text->setFrameStyle(0);
    text->setGeometry(4, 36, 297, 133);
    (new QCheckBox(QStringLiteral("&Show Tips at Startup"), &tip))->setGeometry(8, 200, 225, 21);
    QPushButton* ok = Button(&tip, QStringLiteral("&OK"), {340, 8, 81, 25});
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &tip, &QDialog::accept);
    Button(&tip, QStringLiteral("&Next Tip"), {340, 40, 81, 25});
    tip.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    ui::UseClassicFont(); // the program's font and the twins of the fonts its windows name
    ui::UseProgramIcon();
    QWidget* splash = ShowSplash(folder);

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kavo Solvanto"));
    AddMenus(frame.menuBar());
    AddToolbars(frame);
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    AddStatusPanels(frame.statusBar());
    frame.showMaximized();
    AddStartWindow(*area, folder);

    delete splash;
    QApplication::restoreOverrideCursor();
    // The program lets its window events run while the start window opens and as the splash goes, so
    // its frame and start window are drawn when the tip appears; here too, or the tip would come up
    // over a frame still to be drawn.
    QApplication::processEvents();
    ShowTipOfTheDay(&frame);
    return app.exec();
}
