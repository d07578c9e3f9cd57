#include "platform/shell/Launch.h"
#include "platform/wp/editor/Editor.h"
#include "tests/tracker/MergeFixture.h"
#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

namespace {

using Files_And_Stuff::MergeOutcome;

QStringList ShippedNames(const QString& appPath) {
    return QDir(appPath + "Templates").entryList({"*.rtf"}, QDir::Files);
}

// Every shipped template is a letter whose fields the merge fills completely.
TEST_F(MergeTest, ShippedTemplatesAreLettersWithEveryFieldFilled) {
    Tick({10});
    const QStringList names = ShippedNames(appPath());
    ASSERT_EQ(names.size(), 5);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(Merge(Shipped(name)).outcome, MergeOutcome::Merged);
        const QString text = Letters();
        EXPECT_TRUE(text.contains("Dear Ann,")) << text.toStdString();
        EXPECT_TRUE(text.contains("A-1"));
        EXPECT_FALSE(text.contains(QString::fromUtf8("«"))) << text.toStdString();
    }
}

// The number of pages of a PDF file.
int Pages(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray content = f.readAll();
    return int(content.count("/Type /Page") - content.count("/Type /Pages") + content.count("/Type/Page") -
               content.count("/Type/Pages"));
}

// The word processor converts the shipped templates and a merged document of three letters.
TEST_F(MergeTest, WordProcessorReadsTemplatesAndMergedLetters) {
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "soffice is not installed: the templates and merged letters are not converted to PDF";
    Tick({10, 20, 30});
    ASSERT_EQ(Merge(Shipped("Overdue.rtf")).outcome, MergeOutcome::Merged);
    QStringList files{output};
    for (const QString& name : ShippedNames(appPath()))
        files << Shipped(name);
    const QString outDir = scratch("pdf");
    const QString profile = QUrl::fromLocalFile(scratch("office-profile")).toString();
    // One start of the office suite converts all the files: each start takes seconds, and a busy machine
    // may take minutes, so neither these starts nor the program's own conversion have a limit.
    const auto convert = [&](const QString& format, const QStringList& inputs) {
        return shell::RunProgram("soffice",
                                 QStringList{"-env:UserInstallation=" + profile, "--headless", "--convert-to",
                                             format, "--outdir", outDir} +
                                     inputs,
                                 -1);
    };
    const int limit = wp::SetConversionTimeout(-1);
    const auto restore = qScopeGuard([limit] { wp::SetConversionTimeout(limit); });
    ASSERT_EQ(convert("pdf", files), 0);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const int pages = Pages(outDir + "/" + QFileInfo(file).completeBaseName() + ".pdf");
        EXPECT_EQ(pages, file == output ? 3 : 1);
    }

    // A binary Word file made from a template merges through the real converter.
    ASSERT_EQ(convert("doc", {Shipped("Overdue.rtf")}), 0);
    ASSERT_EQ(Merge(outDir + "/Overdue.doc").outcome, MergeOutcome::Merged);
    EXPECT_EQ(Letters().count("Dear "), 3);
    EXPECT_FALSE(Letters().contains(QString::fromUtf8("«"))) << Letters().toStdString();
}

} // namespace
