#pragma once
// The whole program over a book made for the operations on many rows: Ann owes one debt and has paid
// another, Bob has paid both of his, Cy owes nothing, Dee has paid one debt and the other was never
// marked either way, Eve owes one. Every debt has a letter sent.
#include "options/frmOptions.h"
#include "platform/settings/Settings.h"
#include "tests/frame/FrameFixture.h"
#include <QFile>
#include <functional>

class OptionsTest : public FrameTest {
protected:
    void SeedMixedBook() {
        Sql(UserDb(), "INSERT INTO Contacts (ContactID, FirstName, LastName, CompanyName) VALUES "
                      "(1, 'Ann', 'Lee', 'Acme'), (2, 'Bob', 'Brown', 'Zeta'), (3, 'Cy', 'Doe', 'Acme'), "
                      "(4, 'Dee', 'Fox', 'Gamma'), (5, 'Eve', 'Hay', 'Delta')");
        Sql(UserDb(), "INSERT INTO Debts (ID, ContactID, DebtAmount, PaidAmount, [Amount Due], Paid) VALUES "
                      "(10, 1, 100, 0, 100, 0), (11, 1, 50, 50, 0, 1), (20, 2, 70, 70, 0, 1), "
                      "(21, 2, 30, 30, 0, 1), (40, 4, 80, 0, 80, NULL), (41, 4, 20, 20, 0, 1), "
                      "(50, 5, 60, 10, 50, 0)");
        Sql(UserDb(), "INSERT INTO SentWhat (DebtID, TemplateID) VALUES (10, 1), (11, 1), (20, 2), (21, 2), "
                      "(40, 1), (41, 3), (50, 4)");
    }

    // Shows the dialog from the frame's menu and plays the user on it; the play ends the dialog.
    void InOptions(const std::function<void(frmOptions&)>& act) {
        script.expectModal("frmOptions", [act](ui::Form& f) {
            auto& options = static_cast<frmOptions&>(f);
            act(options);
            if (options.IsLoaded())
                options.cmdCancel.Press();
        });
        Frame().mnuOptionsOptions.DoClick();
        script.verify();
    }

    QString Keys(const QString& sql) { return Column(UserDb(), sql).join(','); }

    static QStringList Column(const QString& path, const QString& sql) {
        auto database = db::DBEngine::OpenDatabase(path);
        QStringList out;
        for (auto rows = database->OpenRecordset(sql); !rows->EOF_(); rows->MoveNext())
            out << (rows->Field(0).isNull() ? QString("Null") : rows->Field(0).toString());
        return out;
    }

    // Every per-user setting forgotten, as on a machine where the program never ran.
    static void ForgetSettings() { QFile::remove(settings::UserStorePath("Kavo")); }

    static QString Setting(const QString& key) { return Registry::GetSetting(key, "<missing>"); }
};
