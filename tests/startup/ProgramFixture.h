#pragma once
// A whole program in a test: the copy of the program folder, scripted answers, and the end of the
// program turned into an exception the test can see.
#include "core/Globals.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "frame/MDI.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Runtime.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include <QImage>

class ProgramTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        platform::SetEndAction([](int code) { throw platform::ProgramEnded(code); });
        // Most tests start as a returning user with tips switched off.
        Registry::SaveSetting("FirstTime", "False");
        Registry::SaveSetting("Tips", "False");
        QImage logo(32, 32, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(appPath() + "UserLogo.bmp", "BMP");
        InstallStartWindows();
    }

    void TearDown() override {
        Reset();
        platform::SetEndAction({});
        TestEnv::TearDown();
    }

    // Runs the start; true when the program ended on the way.
    bool Start(const QString& commandLine = QString()) {
        try {
            Solvanto_Source::Main(commandLine, appPath() + "solvanto");
            return false;
        } catch (const platform::ProgramEnded&) {
            return true;
        }
    }

    // Forgets the run: every window goes, the end timer is disarmed, the script is settled.
    void Reset() {
        script.verify();
        EndTimer().SetEnabled(false);
        ui::DestroyAllForms();
    }

    MDI& Frame() { return ui::Get<MDI>(); }
    QString UserDb() const { return appPath() + "user.mdb"; }

    // Runs SQL on a database file.
    static void Sql(const QString& path, const QString& sql) {
        auto database = db::DBEngine::OpenDatabase(path);
        database->Execute(sql);
        database->Close();
    }
    static QString QueryText(const QString& path, const QString& name) {
        auto database = db::DBEngine::OpenDatabase(path);
        return database->QueryDefs(name)->SQL();
    }
    static long Count(const QString& path, const QString& sql) {
        auto database = db::DBEngine::OpenDatabase(path);
        return database->OpenRecordset(sql)->Field(0).toLong();
    }
    // The first column of the first row as the program reads it as text ("" for Null or no row).
    static QString Scalar(const QString& path, const QString& sql) {
        auto database = db::DBEngine::OpenDatabase(path);
        auto rows = database->OpenRecordset(sql);
        const QString text = rows->EOF_() || rows->Field(0).isNull() ? QString() : vb::CStr(rows->Field(0));
        rows.reset();
        database->Close();
        return text;
    }

    testsupport::DialogScript script;
};
