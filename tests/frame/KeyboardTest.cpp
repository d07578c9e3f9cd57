// The keyboard as a user meets it: every shortcut that the frame's menus show runs its command whatever
// control of whatever child window has the focus, and never reaches a box as a character; a window that a
// key opens or brings back has the keyboard focus; Enter presses the focused button. Keys are typed where
// the focus is, through the toolkit's own search for shortcuts.
#include "explorer/frmExplorerStyle.h"
#include "frame/frmMain.h"
#include "graphs/frmGraphs.h"
#include "import/frmImport.h"
#include "options/frmOptions.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TextBox.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/UserInput.h"
#include "tracker/frmDebtors.h"
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

// Lets the program handle what a key started.
void Catch() {
    ui::DoEvents();
}

using testsupport::Eventually;
using testsupport::FocusName;
using testsupport::MakeActive;

QWidget* FocusWidget() {
    return QApplication::focusWidget();
}

// Whether the keyboard focus is on a control of the window.
bool FocusIn(const ui::Form& window) {
    const QWidget* focus = FocusWidget();
    return focus && window.isAncestorOf(focus);
}

class KeyboardTest : public FrameTest {
public:
    // What the table's cases use of the fixture.
    using FrameTest::Chosen;
    using FrameTest::Client;
    using FrameTest::FrameActivatedAgain;
    using ProgramTest::Frame;
    using ProgramTest::script;

protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartOverTheBook();
        ASSERT_TRUE(MakeActive(*Frame().MainWindow()));
    }

    // Types Ctrl and the key where the focus is, as the user does.
    void TypeCtrl(Qt::Key key) {
        QWidget* focus = FocusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QTest::keyClick(focus, key, Qt::ControlModifier);
        Catch();
    }

public:
    // The window is open and the active child, as the Window menu leaves it.
    ui::Form& Activate(const QString& name) {
        if (ui::Form* open = ui::FindForm(name); open && open->Visible()) {
            open->Show();
        } else {
            // The picker set aside for the debtor lists shows again only once they have gone.
            if (name == "frmSelectTemplates") {
                ui::Unload<frmDebtors>();
                ui::Unload<frmSelectTemplates>();
            }
            OpenChild(name);
        }
        Catch();
        ui::Form* window = ui::FindForm(name);
        assert(window);
        return *window;
    }

    // The window the debt tracker's entry shows: the picker while it offers an action (a new one does),
    // else the debtor lists.
    static QString TrackerWindow() {
        const auto* picker = static_cast<frmSelectTemplates*>(ui::FindForm("frmSelectTemplates"));
        return !picker || picker->cmdOK.Enabled() ? "frmSelectTemplates" : "frmDebtors";
    }
    QString trackerWindow;
    bool findsLive = false, personLive = false; // what the user can choose from the Find menu
    size_t askedBefore = 0;                     // the questions asked before the key

    // Presses a toolbar button once the toolbar's timer has enabled the buttons for the active window, as
    // it has by the time the user's mouse is there.
    void PressButton(const QString& key) {
        Frame().DoTheToolBar();
        Frame().Toolbar1.Buttons(key).Press();
        Catch();
    }

    // Closes every child window, so that the next one opened is created afresh.
    void CloseEveryChild() {
        for (ui::Form* child : Frame().Children())
            child->Unload();
        Catch();
    }

    void ChooseClient(const QString& company) {
        ui::ComboBox& combo = Client().cboClient(0);
        combo.SetListIndex(Entries(combo).indexOf(company));
        Catch();
    }
};

// A place the focus is in: a control of the client database's debt page, or whatever control of another
// child its activation gives the focus to.
struct Place {
    const char* what;
    const char* window;
    ui::Control* (*control)(frmClient&); // nullptr: the control the window's activation focuses
};

const Place Places[] = {
    {"the client database's name box", "frmClient",
     [](frmClient& w) -> ui::Control* { return &w.cboClient(0); }},
    {"its money box", "frmClient", [](frmClient& w) -> ui::Control* { return &w.txtPaid; }},
    {"its date box", "frmClient", [](frmClient& w) -> ui::Control* { return &w.txtInvoiceDate; }},
    {"its notes", "frmClient", [](frmClient& w) -> ui::Control* { return &w.txtDescription; }},
    {"its debt list", "frmClient", [](frmClient& w) -> ui::Control* { return &w.lstDebts; }},
    {"its Save button", "frmClient", [](frmClient& w) -> ui::Control* { return &w.cmdPaymentsSave; }},
    {"the start window", "frmMain", nullptr},
    {"the explorer", "frmExplorerStyle", nullptr},
    {"the action picker", "frmSelectTemplates", nullptr},
    {"the debtor lists", "frmDebtors", nullptr},
    {"the graphs", "frmGraphs", nullptr},
};

// What a shortcut does: `before` sets the scene before the focus is put in its place, `done` tells
// whether the command ran.
struct Shortcut {
    const char* keys;
    Qt::Key key;
    std::function<void(KeyboardTest&, const Place&)> before;
    std::function<void(KeyboardTest&, const Place&)> done;
};

// Whether the user can choose the entry: it is enabled, and so are the menus it is in.
bool Live(const ui::Menu& entry) {
    for (const ui::Menu* m = &entry; m; m = m->Parent())
        if (!m->Enabled())
            return false;
    return true;
}

// The text a box shows, for the boxes among the places.
QString BoxText(ui::Control* control) {
    if (auto* box = dynamic_cast<ui::TextBox*>(control))
        return box->Text();
    if (auto* combo = dynamic_cast<ui::ComboBox*>(control))
        return combo->Text();
    return QString();
}

class ShortcutTable : public KeyboardTest {
protected:
    // Opens the window of the place and puts the focus in its control, as a Tab or a click would.
    void FocusOn(const Place& place) {
        ui::Form& window = Activate(place.window);
        if (place.control) {
            Client().Option1(0).SetValue(true);
            Catch();
            QWidget* box = place.control(Client())->widget();
            ASSERT_TRUE(MakeActive(*box->window()));
            box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(Eventually([&] { return FocusWidget() == box; }))
                << "the focus is on " << FocusName();
        }
        ASSERT_TRUE(Eventually([&] { return FocusIn(window); })) << "the focus is on " << FocusName();
    }

    // The child the key brings to the front is active and has the focus.
    static auto Opens(const QString& name) {
        return [name](KeyboardTest& t, const Place&) {
            Eventually([&] {
                const ui::Form* window = ui::FindForm(name);
                return t.Frame().ActiveChildName() == name && window && FocusIn(*window);
            });
            EXPECT_EQ(t.Frame().ActiveChildName().toStdString(), name.toStdString());
            if (ui::Form* window = ui::FindForm(name)) {
                EXPECT_TRUE(FocusIn(*window)) << "the focus is on " << FocusName();
            }
        };
    }

    // A find shows what it found in the client database, which showed another client before.
    static Shortcut Find(const char* keys, Qt::Key key, const char* before, const char* company,
                         const char* debt) {
        return {keys, key,
                [before](KeyboardTest& t, const Place&) {
                    t.Activate("frmClient");
                    t.Client().Option1(0).SetValue(true);
                    t.ChooseClient(before);
                },
                [before, company, debt](KeyboardTest& t, const Place&) {
                    ASSERT_TRUE(ui::FindForm("frmClient"));
                    EXPECT_EQ(Chosen(t.Client().cboClient(0)).toStdString(), t.findsLive ? company : before);
                    if (t.findsLive) {
                        EXPECT_TRUE(Chosen(t.Client().lstDebts).contains(debt))
                            << Chosen(t.Client().lstDebts).toStdString();
                    }
                }};
    }

    std::vector<Shortcut> Shortcuts() {
        const auto nothing = [](KeyboardTest&, const Place&) {};
        return {
            {"Ctrl+M", Qt::Key_M, nothing, Opens("frmMain")},
            {"Ctrl+D", Qt::Key_D, nothing, Opens("frmClient")},
            {"Ctrl+B", Qt::Key_B, nothing, Opens("frmExplorerStyle")},
            {"Ctrl+T", Qt::Key_T, nothing,
             [](KeyboardTest& t, const Place& p) { Opens(t.trackerWindow)(t, p); }},
            {"Ctrl+G", Qt::Key_G, nothing, Opens("frmGraphs")},
            {"Ctrl+W", Qt::Key_W,
             [](KeyboardTest& t, const Place& p) {
                 ui::Form& window = t.Activate(p.window);
                 window.SetWindowState(ui::vbNormal);
                 Catch();
                 window.SetLeft(0);
                 window.SetTop(0);
             },
             [](KeyboardTest& t, const Place& p) {
                 const ui::Form* window = ui::FindForm(p.window);
                 ASSERT_TRUE(window);
                 const double left = (t.Frame().ScaleWidth() - window->Width()) / 2;
                 const double top = (t.Frame().ScaleHeight() - window->Height()) / 2;
                 EXPECT_NEAR(window->Left(), std::max(left, 0.0), 30) << "not centred across";
                 EXPECT_NEAR(window->Top(), std::max(top, 0.0), 30) << "not centred down";
             }},
            {"Ctrl+F4", Qt::Key_F4, nothing,
             [](KeyboardTest&, const Place& p) {
                 EXPECT_EQ(ui::FindForm(p.window), nullptr) << "still open";
             }},
            {"Ctrl+F", Qt::Key_F, [](KeyboardTest&, const Place&) {},
             [](KeyboardTest& t, const Place&) {
                 const bool searched =
                     t.script.asked().size() > t.askedBefore && t.script.asked().back().text == "frmSearch";
                 EXPECT_EQ(searched, t.personLive) << "the search window";
             }},
            Find("Ctrl+L", Qt::Key_L, "Acme", "Zeta Ltd", "B-1"),
            Find("Ctrl+O", Qt::Key_O, "Zeta Ltd", "Acme", "A-1"),
            Find("Ctrl+E", Qt::Key_E, "Zeta Ltd", "Acme", ""),
        };
    }

    // Each shortcut from each place: its command runs, and a box it was typed in shows what it showed
    // (unless the command itself showed another client there), with no message about what was typed.
    void TypeEveryShortcut(const std::vector<Place>& places) {
        for (const Shortcut& s : Shortcuts())
            for (const Place& place : places) {
                SCOPED_TRACE(std::string(s.keys) + " in " + place.what);
                s.before(*this, place);
                FocusOn(place);
                if (HasFatalFailure())
                    return;
                ui::Control* box = place.control ? place.control(Client()) : nullptr;
                const QString shown = BoxText(box);
                // The toolbar's timer has had its turn, as it has by the time a user types: it enables the
                // entries that follow the active window.
                Frame().DoTheToolBar();
                trackerWindow = TrackerWindow();
                findsLive = Live(Frame().mnuEditFindDebtor);
                personLive = Live(Frame().mnuOptionsFindPerson);
                askedBefore = script.asked().size();
                if (personLive && s.key == Qt::Key_F)
                    script.expectModal("frmSearch", [](ui::Form& search) { search.Unload(); });
                TypeCtrl(s.key);
                s.done(*this, place);
                const bool showsAnotherClient = QString(s.keys).contains(QRegularExpression("Ctrl\\+[LOE]"));
                if (box && ui::FindForm("frmClient") && !showsAnotherClient) {
                    EXPECT_EQ(BoxText(box).toStdString(), shown.toStdString()) << "the key reached the box";
                }
                script.verify();
            }
    }
};

TEST_F(ShortcutTable, EveryShortcutRunsItsCommandWhereverTheFocusIs) {
    TypeEveryShortcut(std::vector<Place>(std::begin(Places), std::end(Places)));
}

// The client database brought to the front again over the other windows by their shortcuts, typed as the
// user types them: its boxes still leave the menus' keys to the menus.
TEST_F(ShortcutTable, TheShortcutsRunFromTheClientDatabaseActivatedAgainOverOthers) {
    Activate("frmClient");
    for (Qt::Key key : {Qt::Key_D, Qt::Key_B, Qt::Key_G, Qt::Key_M, Qt::Key_D}) {
        TypeCtrl(key);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
    std::vector<Place> clientPlaces;
    for (const Place& place : Places)
        if (place.control)
            clientPlaces.push_back(place);
    TypeEveryShortcut(clientPlaces);
}

// A box keeps the clipboard's keys although the Edit menu shows them; elsewhere they are the menu's.
TEST_F(KeyboardTest, ABoxKeepsTheClipboardKeys) {
    Activate("frmClient");
    Client().Option1(0).SetValue(true);
    ui::TextBox& paid = Client().txtPaid;
    ASSERT_TRUE(MakeActive(*Frame().MainWindow()));
    paid.widget()->setFocus(Qt::TabFocusReason);
    Catch();
    ASSERT_EQ(FocusWidget(), paid.widget());
    QApplication::clipboard()->setText("12");
    TypeCtrl(Qt::Key_A);
    TypeCtrl(Qt::Key_V);
    EXPECT_EQ(paid.Text(), "12");
    TypeCtrl(Qt::Key_A);
    TypeCtrl(Qt::Key_X);
    EXPECT_EQ(QApplication::clipboard()->text(), "12");
    EXPECT_EQ(paid.Text(), "");
}

// Esc typed in a dialog, once it is the active window.
void PressEsc(ui::Form& dialog) {
    ASSERT_TRUE(MakeActive(dialog));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Escape);
}

// The program gives the frame the keys back once a dialog has closed: it asks the window system to
// activate it, offscreen as on a display.
void FrameTakesTheKeysAgain(KeyboardTest& t) {
    EXPECT_TRUE(Eventually([&] { return QApplication::activeWindow() == t.Frame().MainWindow(); }))
        << "the frame is not the active window";
    Catch();
}

// A window that a shortcut, a menu entry or a toolbar button opens or brings to the front has the keyboard
// focus: on the control it had last, or on its first one when it is new.
TEST_F(KeyboardTest, AWindowOpenedOrActivatedHasTheKeyboardFocus) {
    MDI& f = Frame();
    struct Way {
        const char* what;
        const char* window;
        std::function<void()> open;
    } const ways[] = {
        {"Ctrl+D", "frmClient", [&] { TypeCtrl(Qt::Key_D); }},
        {"Ctrl+B", "frmExplorerStyle", [&] { TypeCtrl(Qt::Key_B); }},
        {"Ctrl+G", "frmGraphs", [&] { TypeCtrl(Qt::Key_G); }},
        {"Ctrl+M", "frmMain", [&] { TypeCtrl(Qt::Key_M); }},
        {"Ctrl+T", "frmSelectTemplates", [&] { TypeCtrl(Qt::Key_T); }},
        {"the Client Database entry", "frmClient", [&] { f.mnuWindowDatabase.DoClick(); }},
        {"the Main Window entry", "frmMain", [&] { f.mnuWindowMain.DoClick(); }},
        {"the explorer's button", "frmExplorerStyle", [&] { PressButton("EXPLORER"); }},
        {"the client database's button", "frmClient", [&] { PressButton("CLIENT"); }},
        {"the Window menu's list", "frmGraphs", [&] { ui::FindForm("frmGraphs")->Show(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        way.open();
        const ui::Form* window = ui::FindForm(way.window);
        ASSERT_TRUE(window);
        EXPECT_EQ(f.ActiveChildName().toStdString(), way.window);
        EXPECT_TRUE(Eventually([&] { return FocusIn(*window); })) << "the focus is on " << FocusName();
    }

    // The client database brought back over another window has the focus where the user left it, and
    // what is typed goes there.
    Activate("frmClient");
    Client().Option1(0).SetValue(true);
    Client().txtPaid.widget()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Eventually([&] { return FocusWidget() == Client().txtPaid.widget(); }));
    for (Qt::Key key : {Qt::Key_G, Qt::Key_D, Qt::Key_B, Qt::Key_D}) {
        TypeCtrl(key);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(FocusWidget(), Client().txtPaid.widget()) << "the focus is on " << FocusName();
    QTest::keyClick(FocusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(FocusWidget(), "25");
    EXPECT_EQ(Client().txtPaid.Text(), "25");
    EXPECT_EQ(Client().txtDue.Text(), QString::fromUtf8("£275.00"));
}

// The action picker opened by its shortcut from the start window takes Esc at once: it closes, and the
// start window is the active one again.
TEST_F(KeyboardTest, ThePickerOpenedByItsShortcutClosesOnEsc) {
    Activate("frmMain");
    TypeCtrl(Qt::Key_T);
    ASSERT_EQ(Frame().ActiveChildName(), "frmSelectTemplates");
    QTest::keyClick(FocusWidget(), Qt::Key_Escape);
    Catch();
    EXPECT_FALSE(ui::IsLoaded<frmSelectTemplates>());
    EXPECT_EQ(Frame().ActiveChildName(), "frmMain");
    EXPECT_TRUE(Eventually([&] { return FocusIn(*ui::FindForm("frmMain")); }))
        << "the focus is on " << FocusName();
}

// Enter presses the button that has the focus, in a window whose default button is out of use as in one
// where it is not.
TEST_F(KeyboardTest, EnterPressesTheFocusedButtonInEveryWindow) {
    struct Case {
        const char* what;
        std::function<ui::CommandButton&()> focused;
        std::function<bool()> pressed;
    } const cases[] = {
        {"Back in the debtor lists' Time mode",
         [&]() -> ui::CommandButton& {
             auto& debtors = static_cast<frmDebtors&>(Activate("frmDebtors"));
             debtors.OptRange1.SetValue(true);
             Catch();
             return debtors.cmdBack;
         },
         [] { return !ui::IsLoaded<frmDebtors>() && ui::FindForm("frmSelectTemplates")->Visible(); }},
        {"Cancel in the action picker",
         [&]() -> ui::CommandButton& {
             return static_cast<frmSelectTemplates&>(Activate("frmSelectTemplates")).cmdCancel;
         },
         [] { return !ui::IsLoaded<frmSelectTemplates>(); }},
        {"the start window's Client Database",
         [&]() -> ui::CommandButton& { return static_cast<frmMain&>(Activate("frmMain")).cmdClientDB; },
         [&] { return Frame().ActiveChildName() == "frmClient"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::CommandButton& button = c.focused();
        ASSERT_TRUE(MakeActive(*button.widget()->window()));
        button.widget()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Eventually([&] { return FocusWidget() == button.widget(); }))
            << "the focus is on " << FocusName();
        QTest::keyClick(button.widget(), Qt::Key_Return);
        Catch();
        EXPECT_TRUE(Eventually(c.pressed)) << "the button was not pressed";
    }
}

// The client database stays the active window when a dialog closes over it, and when the explorer
// behind it builds its tree again (a change of the View menu's client switch): neither asks for another
// window.
TEST_F(KeyboardTest, TheActiveWindowStaysActiveOnceADialogCloses) {
    TypeCtrl(Qt::Key_B);
    TypeCtrl(Qt::Key_D);
    ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
    const auto options = [&](bool ok) {
        script.expectModal("frmOptions", [ok](ui::Form& dialog) {
            if (ok)
                static_cast<frmOptions&>(dialog).cmdOK.Press();
            else
                PressEsc(dialog);
        });
        Frame().mnuOptionsOptions.DoClick();
        script.verify();
        FrameTakesTheKeysAgain(*this);
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Options left with Esc", [&] { options(false); }},
        {"Options left with OK", [&] { options(true); }},
        {"the explorer's tree built again", [&] { Frame().mnuViewDebtClients.DoClick(); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        Catch();
        EXPECT_EQ(Frame().ActiveChildName(), "frmClient");
        EXPECT_TRUE(Eventually([&] { return FocusIn(Client()); })) << "the focus is on " << FocusName();
    }
}

// A frame that went down while a dialog was up (the program started minimised under its password, the user
// minimised it) comes back once the dialog closes, active, with the keys in the window that had them. Under
// a window manager the dialog goes down with the frame and comes back with it: DialogsTest covers that there.
TEST_F(KeyboardTest, TheFrameMinimisedUnderADialogComesBackWithTheKeysOnceItCloses) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "a window manager minimises the dialog with the frame";
    Activate("frmClient");
    script.expectModal("frmOptions", [this](ui::Form& dialog) {
        Frame().MainWindow()->showMinimized();
        PressEsc(dialog);
    });
    Frame().mnuOptionsOptions.DoClick();
    script.verify();
    Catch();
    EXPECT_FALSE(Frame().MainWindow()->isMinimized()) << "the frame stayed down";
    EXPECT_EQ(QApplication::activeWindow(), Frame().MainWindow()) << "the frame is not the active window";
    EXPECT_TRUE(FocusIn(Client())) << "the focus is on " << FocusName();
    if (FocusWidget())
        TypeCtrl(Qt::Key_M);
    EXPECT_EQ(Frame().ActiveChildName().toStdString(), "frmMain") << "Ctrl+M did not reach the frame";
}

// Esc presses the Cancel of the window it is typed in, whatever child was opened for the first time since:
// each keeps a Cancel of its own. A change asks "Save Changes?", and Esc in the notes closes the window
// rather than stamping the date in them.
TEST_F(KeyboardTest, EscPressesTheCancelOfTheWindowItIsTypedIn) {
    for (const char* other : {"frmMain", "frmExplorerStyle", "frmSelectTemplates", "frmDebtors", "frmGraphs"})
        for (const bool inNotes : {false, true}) {
            SCOPED_TRACE(std::string(inNotes ? "the notes, " : "Amount Paid, ") +
                         "the client database over " + other);
            CloseEveryChild();
            Activate("frmClient");
            Client().Option1(0).SetValue(true);
            Catch();
            ui::TextBox& box = inNotes ? Client().txtDescription : Client().txtPaid;
            const QString notes = Client().txtDescription.Text();
            box.widget()->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(Eventually([&] { return FocusWidget() == box.widget(); }));
            OpenChild(other);
            Catch();
            script.verify();
            TypeCtrl(Qt::Key_D);
            ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
            ASSERT_TRUE(Eventually([&] { return FocusWidget() == box.widget(); }))
                << "the focus is on " << FocusName();
            if (!inNotes) {
                QTest::keyClicks(FocusWidget(), "5");
                ASSERT_EQ(Client().txtDue.Text(), QString::fromUtf8("£295.00"));
                script.expectMessage("Save Changes?", ui::vbCancel);
            }
            QTest::keyClick(FocusWidget(), Qt::Key_Escape);
            Catch();
            script.verify();
            if (!inNotes) {
                ASSERT_TRUE(ui::IsLoaded<frmClient>()) << "Cancel on \"Save Changes?\" closed the window";
                script.expectMessage("Save Changes?", ui::vbNo);
                QTest::keyClick(FocusWidget(), Qt::Key_Escape);
                Catch();
                script.verify();
            }
            EXPECT_FALSE(ui::IsLoaded<frmClient>()) << "Esc did not press Cancel";
            if (ui::IsLoaded<frmClient>()) {
                EXPECT_EQ(Client().txtDescription.Text().toStdString(), notes.toStdString())
                    << "Esc wrote into the notes";
            }
        }
}

// The buttons a window's Enter and Esc press: its default and its cancel button, nullptr where it has none.
ui::CommandButton* ButtonOf(const ui::Form& window, bool (ui::CommandButton::*role)() const) {
    for (ui::Control* control : ui::ControlsIn(&window))
        if (auto* button = dynamic_cast<ui::CommandButton*>(control); button && (button->*role)())
            return button;
    return nullptr;
}

// Each window with a Cancel of its own, once every other child has been opened for the first time over it and
// its shortcut has brought it back: it keeps its default and cancel buttons, Tab moves the focus on inside
// it, Enter presses the button with the focus (its Cancel), and Esc presses its Cancel.
TEST_F(KeyboardTest, EscEnterAndTabWorkInEachWindowOnceTheOthersHaveOpenedOverIt) {
    const std::pair<const char*, Qt::Key> windows[] = {{"frmClient", Qt::Key_D},
                                                       {"frmGraphs", Qt::Key_G},
                                                       {"frmSelectTemplates", Qt::Key_T},
                                                       {"frmDebtors", Qt::Key_T}};
    const char* const children[] = {"frmMain",    "frmClient", "frmExplorerStyle", "frmSelectTemplates",
                                    "frmDebtors", "frmGraphs"};
    for (const auto& [name, shortcut] : windows)
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(name) + ", " + QKeySequence(key).toString().toStdString());
            CloseEveryChild();
            OpenChild(name);
            Catch();
            const ui::Form* first = ui::FindForm(name);
            ASSERT_TRUE(first);
            const ui::CommandButton* cancel = ButtonOf(*first, &ui::CommandButton::Cancel);
            const ui::CommandButton* byDefault = ButtonOf(*first, &ui::CommandButton::Default);
            ASSERT_TRUE(cancel);
            // The picker is set aside for the debtor lists, which it opens: neither opens over the other.
            const QString tracker = QString(name).startsWith("frmSelect") || QString(name) == "frmDebtors"
                                        ? "frmSelectTemplates frmDebtors"
                                        : "";
            for (const char* other : children)
                if (!tracker.contains(other) && QString(other) != name)
                    OpenChild(other);
            Catch();
            script.verify();
            TypeCtrl(shortcut);
            ASSERT_EQ(Frame().ActiveChildName().toStdString(), name);
            ui::Form& window = *ui::FindForm(name);
            ASSERT_TRUE(Eventually([&] { return FocusIn(window); })) << "the focus is on " << FocusName();
            EXPECT_EQ(ButtonOf(window, &ui::CommandButton::Cancel), cancel) << "another Cancel";
            EXPECT_EQ(ButtonOf(window, &ui::CommandButton::Default), byDefault) << "another default button";
            if (key == Qt::Key_Tab) {
                QWidget* before = FocusWidget();
                QTest::keyClick(before, Qt::Key_Tab);
                Catch();
                EXPECT_TRUE(FocusIn(window) && FocusWidget() != before) << "the focus is on " << FocusName();
                continue;
            }
            if (key == Qt::Key_Return) {
                cancel->widget()->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(Eventually([&] { return FocusWidget() == cancel->widget(); }));
            }
            QTest::keyClick(FocusWidget(), key);
            Catch();
            EXPECT_FALSE(ui::FindForm(name)) << "the key did not press Cancel";
        }
}

// The import's Cancel stays its own once the client database is loaded behind it: Esc with the focus on it
// cancels the import.
TEST_F(KeyboardTest, EscCancelsTheImportOnceTheClientDatabaseIsLoadedBehindIt) {
    CloseEveryChild();
    OpenChild("frmImport");
    Catch();
    script.verify();
    ASSERT_EQ(Frame().ActiveChildName(), "frmImport");
    TypeCtrl(Qt::Key_D);
    ASSERT_TRUE(ui::IsLoaded<frmClient>());
    auto& import = static_cast<frmImport&>(Activate("frmImport"));
    ASSERT_EQ(Frame().ActiveChildName(), "frmImport");
    import.cmdCancel.widget()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Eventually([&] { return FocusWidget() == import.cmdCancel.widget(); }))
        << "the focus is on " << FocusName();
    QTest::keyClick(FocusWidget(), Qt::Key_Escape);
    Catch();
    EXPECT_FALSE(ui::FindForm("frmImport")) << "Esc did not cancel the import";
}

} // namespace
