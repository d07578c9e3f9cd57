// Access keys as the user types them, in every window whose buttons carry one: Alt and the underlined letter
// of a button (or tab) that no other control of the window shows does at the first press what a click on it
// does; where two controls of the window show the letter, each press moves the focus between them and
// presses nothing; a letter that no control of the window shows opens the frame's menu with that letter,
// and Esc then closes the menu and leaves the window open. Controls of a hidden page and those of the
// windows behind own no letter.
#include "options/frmOptions.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeView.h"
#include "tests/frame/EveryWindow.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tracker/frmDebtors.h"
#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <gmock/gmock.h>
#include <map>
#include <set>

namespace {

using testsupport::Eventually;

// The underlined letter of a caption, as the key typed with Alt; 0 where none is underlined.
Qt::Key AccessKeyOf(const QString& caption) {
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? Qt::Key(0) : key[0].key();
}

QString KeyName(Qt::Key key) {
    return QKeySequence(Qt::AltModifier | key).toString();
}

// A control that shows an access key: a button (command, option, check box), or a tab of a tab strip.
struct Owner {
    ui::Control* control;
    ui::Tab* tab = nullptr;

    QString Caption() const;
    // What takes the focus: the button, or the strip's bar of tabs.
    QWidget* widget() const;
    bool On() const;
};

QWidget* Owner::widget() const {
    return tab ? static_cast<ui::TabStrip*>(control)->tabBar() : control->widget();
}

QString Owner::Caption() const {
    if (tab)
        return tab->Caption();
    if (auto* b = dynamic_cast<ui::CommandButton*>(control))
        return b->Caption();
    if (auto* o = dynamic_cast<ui::OptionButton*>(control))
        return o->Caption();
    if (auto* c = dynamic_cast<ui::CheckBox*>(control))
        return c->Caption();
    return QString();
}

// An option button that is on, or the chosen tab: a click on it changes nothing and runs nothing.
bool Owner::On() const {
    if (tab)
        return tab->Selected();
    auto* o = dynamic_cast<ui::OptionButton*>(control);
    return o && o->Value();
}

// The controls of the window that show each access key, as the user can see and use them; with
// `allOfThem`, also those hidden (on a hidden page) or disabled.
std::map<Qt::Key, std::vector<Owner>> OwnersIn(const ui::Form& window, bool allOfThem = false) {
    std::map<Qt::Key, std::vector<Owner>> owners;
    for (ui::Control* c : ui::ControlsIn(&window)) {
        if (!allOfThem && (!c->widget()->isVisible() || !c->widget()->isEnabled()))
            continue;
        if (auto* strip = dynamic_cast<ui::TabStrip*>(c)) {
            for (const auto& tab : strip->Tabs())
                if (const Qt::Key key = AccessKeyOf(tab->Caption()))
                    owners[key].push_back({c, tab.get()});
        } else if (const Owner owner{c}; AccessKeyOf(owner.Caption())) {
            owners[AccessKeyOf(owner.Caption())].push_back(owner);
        }
    }
    return owners;
}

// The frame's menu titles by their access keys.
std::map<Qt::Key, QMenu*> MenuTitles(QMenuBar& bar) {
    std::map<Qt::Key, QMenu*> titles;
    for (QAction* title : bar.actions())
        if (title->isVisible() && title->menu())
            if (const Qt::Key key = AccessKeyOf(title->text()))
                titles[key] = title->menu();
    return titles;
}

// The controls of the window that take typed keys (boxes and lists of every kind) and that the user can
// see and use.
std::vector<ui::Control*> BoxesIn(const ui::Form& window) {
    std::vector<ui::Control*> boxes;
    for (ui::Control* c : ui::ControlsIn(&window))
        if ((dynamic_cast<ui::TextBox*>(c) || dynamic_cast<ui::ComboBox*>(c) ||
             dynamic_cast<ui::ListBox*>(c) || dynamic_cast<ui::ListView*>(c) ||
             dynamic_cast<ui::TreeView*>(c)) &&
            c->widget()->isVisible() && c->widget()->isEnabled())
            boxes.push_back(c);
    return boxes;
}

// What a box shows and which of its entries is chosen: what a typed letter would change.
QString StateOf(const ui::Control& box) {
    if (const auto* text = dynamic_cast<const ui::TextBox*>(&box))
        return text->Text();
    if (const auto* combo = dynamic_cast<const ui::ComboBox*>(&box))
        return combo->Text() + " #" + QString::number(combo->ListIndex());
    if (const auto* list = dynamic_cast<const ui::ListBox*>(&box))
        return list->Text() + " #" + QString::number(list->ListIndex());
    if (const auto* view = dynamic_cast<const ui::ListView*>(&box))
        return view->SelectedItem() ? view->SelectedItem()->Text() : QString();
    if (const auto* tree = dynamic_cast<const ui::TreeView*>(&box))
        return tree->SelectedItem() ? tree->SelectedItem()->Text() : QString();
    return QString();
}

// The letters and digits that no control the user can see and use in the window shows, nor a menu title
// of the frame where the window stands in it.
std::vector<Qt::Key> UnownedKeysOf(const ui::Form& window, const std::map<Qt::Key, QMenu*>& menus) {
    const auto owners = OwnersIn(window);
    std::vector<Qt::Key> keys;
    for (int k = Qt::Key_0; k <= Qt::Key_Z; ++k)
        if ((k <= Qt::Key_9 || k >= Qt::Key_A) && !owners.count(Qt::Key(k)) && !menus.count(Qt::Key(k)))
            keys.push_back(Qt::Key(k));
    return keys;
}

// While it lives, every Click of the windows' buttons, options, check boxes and tab strips only notes the
// caption of what was pressed, so that a press opens and closes nothing; the windows' own are put back at
// its end.
class PressNotes {
public:
    explicit PressNotes(const std::vector<ui::Form*>& windows) {
        for (ui::Form* window : windows)
            for (ui::Control* c : ui::ControlsIn(window))
                note(c);
    }
    ~PressNotes() {
        for (auto& put : putBack_)
            put();
    }
    PressNotes(const PressNotes&) = delete;
    PressNotes& operator=(const PressNotes&) = delete;

    QStringList pressed;

private:
    template <class T> void replace(T* control, const std::function<QString()>& caption) {
        if (!control)
            return;
        std::function<void()> own = control->Click;
        control->Click = [this, caption] { pressed << caption(); };
        putBack_.push_back([control, own] { control->Click = own; });
    }
    void note(ui::Control* c) {
        replace(dynamic_cast<ui::CommandButton*>(c), [c] { return Owner{c}.Caption(); });
        replace(dynamic_cast<ui::OptionButton*>(c), [c] { return Owner{c}.Caption(); });
        replace(dynamic_cast<ui::CheckBox*>(c), [c] { return Owner{c}.Caption(); });
        auto* strip = dynamic_cast<ui::TabStrip*>(c);
        replace(strip,
                [strip] { return strip->SelectedItem() ? strip->SelectedItem()->Caption() : QString(); });
    }
    std::vector<std::function<void()>> putBack_;
};

// The state a press may change, put back for the next key: which option of a group is on, which tab is
// chosen, whether a check box is ticked.
class PutBack {
public:
    explicit PutBack(const Owner& owner) : owner_(owner) {
        if (owner.tab) {
            auto* strip = static_cast<ui::TabStrip*>(owner.control);
            chosen_ = strip->SelectedItem();
        } else if (auto* check = dynamic_cast<ui::CheckBox*>(owner.control)) {
            ticked_ = check->Value();
        } else if (dynamic_cast<ui::OptionButton*>(owner.control)) {
            QWidget* group = owner.widget()->parentWidget();
            for (ui::Control* c : ui::ControlsIn(group))
                if (auto* o = dynamic_cast<ui::OptionButton*>(c);
                    o && o->Value() && o->widget()->parentWidget() == group)
                    option_ = o;
        }
    }
    ~PutBack() {
        if (owner_.tab && chosen_)
            static_cast<ui::TabStrip*>(owner_.control)->SetSelectedItem(*chosen_);
        else if (auto* check = dynamic_cast<ui::CheckBox*>(owner_.control))
            check->SetValue(ticked_);
        else if (option_)
            option_->SetValue(true);
    }
    PutBack(const PutBack&) = delete;
    PutBack& operator=(const PutBack&) = delete;

private:
    Owner owner_;
    ui::Tab* chosen_ = nullptr;
    int ticked_ = 0;
    ui::OptionButton* option_ = nullptr;
};

class AccessKeyTable : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        StartOverTheBook();
    }

    static void TypeAlt(Qt::Key key) {
        testsupport::TypeWhereKeysGo(key, Qt::AltModifier);
        ui::DoEvents();
    }

    // What each key does, one line a key, for the cases named in the tests.
    QStringList outcomes;

    // Types every access key of the window (and, in a child of the frame, every menu title's letter) and
    // checks what each does. `behind` are the windows behind it, whose controls must not answer.
    void TypeEveryKey(const QString& what, ui::Form& window, const std::vector<ui::Form*>& behind = {}) {
        SCOPED_TRACE(what.toStdString());
        ASSERT_TRUE(testsupport::MakeActive(*window.Outer()->window()));
        const auto owners = OwnersIn(window);
        const auto menus =
            window.MDIChild() ? MenuTitles(*Frame().MainWindow()->menuBar()) : std::map<Qt::Key, QMenu*>();
        std::vector<ui::Form*> windows = behind;
        windows.push_back(&window);
        PressNotes notes(windows);
        std::set<Qt::Key> keys;
        for (const auto& [key, _] : owners)
            keys.insert(key);
        for (const auto& [key, _] : menus)
            keys.insert(key);
        for (const auto& [key, _] : OwnersIn(window, true)) // a hidden or disabled control's own none
            keys.insert(key);
        for (const ui::Form* other : behind)
            for (const auto& [key, _] : OwnersIn(*other, true))
                keys.insert(key);
        for (const Qt::Key key : keys) {
            SCOPED_TRACE(KeyName(key).toStdString());
            notes.pressed.clear();
            const auto owned = owners.find(key);
            if (owned == owners.end() && menus.count(key))
                OpensTheMenu(key, *menus.at(key), window, notes);
            else if (owned == owners.end())
                DoesNothing(key);
            else if (owned->second.size() == 1)
                PressesIt(key, owned->second.front(), notes);
            else
                MovesTheFocusBetween(key, owned->second);
            // A press that a key started lands a moment later: it is told under its own key.
            EXPECT_TRUE(testsupport::PressesLanded()) << "a button stays down";
            EXPECT_THAT(notes.pressed, ::testing::IsEmpty()) << "something else was pressed";
            ASSERT_TRUE(window.IsLoaded());
            outcomes << what + ", " + KeyName(key) + ": " + outcome_;
            if (HasFatalFailure())
                return;
        }
    }

private:
    QString outcome_;

    // The first press does what a click does, once: the button's Click runs (not for an option already
    // on or the chosen tab, where a click runs nothing), and the option or tab is the chosen one.
    void PressesIt(Qt::Key key, const Owner& owner, PressNotes& notes) {
        outcome_ = "presses " + owner.Caption();
        {
            const PutBack putBack(owner);
            const bool runs = !owner.On();
            TypeAlt(key);
            EXPECT_TRUE(testsupport::PressesLanded()) << "a button stays down";
            const bool chosen = owner.tab || dynamic_cast<ui::OptionButton*>(owner.control);
            EXPECT_TRUE(!chosen || owner.On()) << "not chosen";
            EXPECT_EQ(notes.pressed, runs ? QStringList{owner.Caption()} : QStringList());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        }
        notes.pressed.clear(); // what putting the state back pressed
    }

    // Each press moves the focus to another of them, and in turn to every one, pressing nothing.
    void MovesTheFocusBetween(Qt::Key key, const std::vector<Owner>& owners) {
        QStringList captions;
        for (const Owner& o : owners)
            captions << o.Caption();
        outcome_ = "moves the focus between " + captions.join(" and ");
        std::set<QWidget*> visited;
        QWidget* before = QApplication::focusWidget();
        for (size_t press = 0; press <= owners.size(); ++press) {
            TypeAlt(key);
            QWidget* now = QApplication::focusWidget();
            const bool toAnOwner =
                std::any_of(owners.begin(), owners.end(), [&](const Owner& o) { return o.widget() == now; });
            EXPECT_TRUE(toAnOwner && now != before) << "the focus is on " << testsupport::FocusName();
            visited.insert(now);
            before = now;
        }
        EXPECT_EQ(visited.size(), owners.size()) << "not every one took the focus";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
    }

    // A letter that only a window behind, or a hidden or disabled control, shows: nothing is pressed, no
    // menu opens.
    void DoesNothing(Qt::Key key) {
        outcome_ = "does nothing";
        QWidget* before = QApplication::focusWidget();
        TypeAlt(key);
        EXPECT_TRUE(testsupport::PressesLanded()) << "a button stays down";
        EXPECT_EQ(QApplication::focusWidget(), before) << "the focus is on " << testsupport::FocusName();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
    }

    // The first press opens the menu. Esc closes it and leaves its title lit in the menu bar, which a second
    // Esc leaves: the keys are back in the window, and neither Esc pressed its Cancel.
    void OpensTheMenu(Qt::Key key, QMenu& menu, const ui::Form& window, const PressNotes& notes) {
        outcome_ = "opens the menu " + menu.title();
        // Something pressed, another menu, or the window gone: that fails at once.
        const auto goneWrong = [&] {
            QWidget* popup = QApplication::activePopupWidget();
            return !notes.pressed.isEmpty() || (popup && popup != &menu) || !window.IsLoaded();
        };
        TypeAlt(key);
        EXPECT_TRUE(Eventually([&] { return QApplication::activePopupWidget() == &menu; }, goneWrong))
            << "not opened";
        if (QApplication::activePopupWidget())
            testsupport::TypeWhereKeysGo(Qt::Key_Escape);
        // The window system hands the keys back from the menu's window in its own time.
        EXPECT_TRUE(Eventually(
            [&] {
                return !QApplication::activePopupWidget() &&
                       QApplication::activeWindow() == window.Outer()->window();
            },
            [&] { return !notes.pressed.isEmpty() || !window.IsLoaded(); }))
            << "not closed";
        if (qobject_cast<QMenuBar*>(QApplication::focusWidget()))
            testsupport::TypeAtFocus(Qt::Key_Escape);
        // The menu's window gave the display's keys back to the frame; on a busy machine the news of it may
        // still be on its way, and the next key must not cross it.
        EXPECT_TRUE(testsupport::WindowManagerCaughtUp());
        ui::DoEvents();
        EXPECT_TRUE(Eventually(
            [&] {
                const QWidget* focus = QApplication::focusWidget();
                return QApplication::activeWindow() == window.Outer()->window() && focus &&
                       window.isAncestorOf(focus);
            },
            [&] { return !window.IsLoaded(); }))
            << "the focus is on " << testsupport::FocusName();
        EXPECT_TRUE(window.IsLoaded()) << "Esc closed the window";
    }
};

// In every window, an Alt+letter or Alt+digit that no control the user can see and use shows (nor a menu
// title of the frame, where the window stands in it) does nothing in any box or list with the focus: no text,
// no entry chosen, nothing pressed, no message.
TEST_F(AccessKeyTable, AnUnownedLetterDoesNothingInAnyBox) {
    ExpectImportOpening(2); // the two imports
    int boxes = 0;
    for (const Window& each : EveryWindow()) {
        SCOPED_TRACE(each.name);
        ui::Form* opened = OpenActive(each);
        if (!opened)
            continue;
        ui::Form& window = *opened;
        const auto menus =
            window.MDIChild() ? MenuTitles(*Frame().MainWindow()->menuBar()) : std::map<Qt::Key, QMenu*>();
        const std::vector<Qt::Key> keys = UnownedKeysOf(window, menus);
        PressNotes notes({&window});
        const std::vector<ui::Control*> shown = BoxesIn(window);
        for (size_t i = 0; i < shown.size(); ++i) {
            ui::Control* box = shown[i];
            SCOPED_TRACE(QString("%1 (box %2, a %3)")
                             .arg(box->Name())
                             .arg(i + 1)
                             .arg(box->widget()->metaObject()->className())
                             .toStdString());
            box->widget()->setFocus(Qt::TabFocusReason);
            ui::DoEvents();
            const QWidget* focus = QApplication::focusWidget();
            if (!focus || (focus != box->widget() && !box->widget()->isAncestorOf(focus)))
                continue; // it takes no focus (a list with nothing in it)
            ++boxes;
            const QString before = StateOf(*box);
            for (const Qt::Key key : keys) {
                TypeAlt(key);
                EXPECT_EQ(StateOf(*box).toStdString(), before.toStdString()) << KeyName(key).toStdString();
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << KeyName(key).toStdString();
            }
            EXPECT_TRUE(testsupport::PressesLanded());
            EXPECT_EQ(notes.pressed.join(", ").toStdString(), "") << "something was pressed";
            if (HasFatalFailure())
                return;
        }
        window.Unload();
    }
    EXPECT_GT(boxes, 40);
}

// The children of the frame, each over the client database (which owns letters of its own), and the
// client database's two pages over the start window.
TEST_F(AccessKeyTable, EveryChildWindow) {
    const std::vector<std::pair<const char*, const char*>> children = {
        {"the action picker", "frmSelectTemplates"},
        {"the debtor lists", "frmDebtors"},
        {"the graphs", "frmGraphs"},
        {"the explorer", "frmExplorerStyle"},
        {"the import window", "frmImport"},
    };
    for (const auto& [what, name] : children) {
        for (ui::Form* child : Frame().Children())
            child->Unload();
        OpenChild("frmClient");
        OpenChild(name);
        ui::DoEvents();
        script.verify();
        ui::Form* window = ui::FindForm(name);
        ASSERT_TRUE(window) << what;
        ASSERT_EQ(Frame().ActiveChildName(), name);
        TypeEveryKey(what, *window, {&Client()});
        ASSERT_FALSE(HasFatalFailure());
    }

    for (ui::Form* child : Frame().Children())
        child->Unload();
    OpenChild("frmClient");
    Client().cboClient(0).SetListIndex(0); // a client, whose page enables Save and Delete
    ui::DoEvents();
    TypeEveryKey("the client database's debt page", Client(), {ui::FindForm("frmMain")});
    Client().Option1(1).SetValue(true);
    ui::DoEvents();
    ASSERT_TRUE(Client().cmdDelete.Enabled());
    TypeEveryKey("the client database's client page", Client(), {ui::FindForm("frmMain")});

    EXPECT_THAT(outcomes,
                ::testing::IsSupersetOf({
                    "the action picker, Alt+O: presses &OK",
                    "the action picker, Alt+C: presses &Cancel",
                    "the action picker, Alt+L: does nothing", // the client database's Client Details
                    "the debtor lists, Alt+M: moves the focus between &Merge This Action and &Merge "
                    "All Actions",
                    "the debtor lists, Alt+O: opens the menu &Options",
                    "the debtor lists, Alt+P: does nothing", // its Setup is hidden
                    "the graphs, Alt+C: presses &Close",
                    "the explorer, Alt+C: presses &Clients to Contact",
                    "the import window, Alt+O: presses &Options",
                    "the client database's debt page, Alt+E: presses D&elete",
                    "the client database's debt page, Alt+D: presses &Debt Details",
                    "the client database's debt page, Alt+L: presses C&lient Details",
                    "the client database's client page, Alt+D: moves the focus between &Debt Details "
                    "and &Delete",
                }))
        << outcomes.join("\n").toStdString();
}

// The dialogs with buttons that carry access keys, and the tour, which has no menus of its own.
TEST_F(AccessKeyTable, TheDialogsAndTheTour) {
    script.expectModal("frmOptions", [&](ui::Form& options) {
        TypeEveryKey("Options", options);
        options.Unload();
    });
    Frame().mnuOptionsOptions.DoClick();
    script.expectModal("frmTemplateSetup", [&](ui::Form& setup) {
        TypeEveryKey("Template Setup", setup);
        setup.Unload();
    });
    Frame().mnuOptionsTemplates.DoClick();
    script.expectModal("frmTip", [&](ui::Form& tip) {
        TypeEveryKey("Tip of the Day", tip);
        tip.Unload();
    });
    Registry::SaveSetting("Tips", "True");
    ui::Get<frmTip>().Show(ui::vbModal);
    script.verify();
    Frame().mnuHelpTour.DoClick();
    ui::Form* tour = ui::FindForm("frmTour");
    ASSERT_TRUE(tour);
    TypeEveryKey("the tour", *tour, {ui::FindForm("frmMain")});

    EXPECT_THAT(outcomes, ::testing::IsSupersetOf({
                              "Options, Alt+D: presses &Display Options",
                              "Options, Alt+O: moves the focus between Debtor &Options and &OK",
                              "Tip of the Day, Alt+S: presses &Show Tips at Startup",
                              "the tour, Alt+N: presses &Next >>",
                              "the tour, Alt+C: presses &Close",
                          }))
        << outcomes.join("\n").toStdString();
}

} // namespace
