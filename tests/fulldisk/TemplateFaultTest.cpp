// Template Setup under a disk that fills up or fails: the first listing of the default templates, which
// makes their shipped paths absolute, the save of the actions and the ticks of an identifier's templates
// each go in whole or not at all, and each tells the user once.
#include "templates/frmIDTemplates.h"
#include "tests/fulldisk/Faults.h"
#include "tests/templates/SetupFixture.h"

namespace {

class TemplateFaultTest : public SetupTest {
protected:
    // The book as shipped, before the window first lists the default templates, and after it.
    void SetUp() override {
        SetupTest::SetUp();
        ASSERT_TRUE(QFile::copy(core::DatabasePath, scratch("shipped.mdb")));
        Window();
        ASSERT_TRUE(QFile::copy(core::DatabasePath, scratch("listed.mdb")));
        ASSERT_TRUE(ui::Unload<frmTemplateSetup>());
    }

    QStringList Book() const {
        return Column("SELECT 'd' || ID || '|' || [Location&Name] FROM DefaultTemplates ORDER BY ID") +
               Column(
                   "SELECT ID || '|' || TemplateName || '|' || DayRangeFrom || '|' || DayRangeTo || '|' || "
                   "ifnull(Identifiers, '-') FROM Templates ORDER BY ID");
    }

    static void Expect(testsupport::DialogScript& script, const QString& failure) {
        if (!failure.isEmpty())
            script.expectMessage(failure);
    }

    void Open(const QString& failure) {
        Expect(script, failure);
        Window();
        script.verify();
        EXPECT_EQ(Window().ListView1.ListItems().Count(), 5) << "every default template is listed";
        ASSERT_TRUE(ui::Unload<frmTemplateSetup>());
    }

    // Renames every action of the group B, which shows the general ones until its first change gives it
    // copies of its own, and saves.
    void Save(const QString& failure) {
        frmTemplateSetup& w = Window();
        ChooseGroup("B");
        ui::ListItemCollection& items = w.lstTemplatesView.ListItems();
        for (int i = 1; i <= items.Count(); ++i)
            items(i).SetText(items(i).Text() + " for B");
        Click(1);
        Expect(script, failure);
        w.cmdSave.SetValue(true);
        script.verify();
        ASSERT_TRUE(ui::Unload<frmTemplateSetup>());
    }

    // Takes the first template from the identifiers of the group B in the dialog of its templates, and
    // closes it with OK, which writes the ticks into every template.
    void TickTemplates(const QString& failure) {
        frmTemplateSetup& w = Window();
        ChooseGroup("B");
        script.expectModal("frmIDTemplates", [&](ui::Form& form) {
            auto& d = static_cast<frmIDTemplates&>(form);
            d.List1.SetSelected(0, false);
            Expect(script, failure);
            d.cmdOK.SetValue(true);
        });
        w.cmdChange.SetValue(true);
        script.verify();
        ASSERT_TRUE(ui::Unload<frmTemplateSetup>());
    }

    fulldisk::FaultVfs vfs;
};

TEST_F(TemplateFaultTest, TheFirstListingMakesTheShippedPathsAbsoluteAllOrNoneAndSaysSoOnce) {
    fulldisk::CheckUnderFaults(
        vfs, scratch("shipped.mdb"), core::DatabasePath, [this] { return Book(); },
        [this](const QString& failure) { Open(failure); });
}

TEST_F(TemplateFaultTest, TheSaveGoesInWholeOrNotAtAllAndSaysSoOnce) {
    fulldisk::CheckUnderFaults(
        vfs, scratch("listed.mdb"), core::DatabasePath, [this] { return Book(); },
        [this](const QString& failure) { Save(failure); });
}

TEST_F(TemplateFaultTest, TheTicksOfAnIdentifiersTemplatesGoInWholeOrNotAtAllAndSaySoOnce) {
    fulldisk::CheckUnderFaults(
        vfs, scratch("listed.mdb"), core::DatabasePath, [this] { return Book(); },
        [this](const QString& failure) { TickTemplates(failure); });
}

} // namespace
