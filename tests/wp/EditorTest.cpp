/*
 * Tests the editor widget and the wp calls that drive it: display, typing, loading, merging,
 * saving, inserting and margins. document() gives the content and Display() its formatted view,
 * and the tests check whichever the call should have changed. The file, merge and margin calls
 * tested here answer 1 when they succeed and 0 when they refuse. The converter for foreign files
 * is set for the whole process, so the fixture resets it after each test.
 */
#include "platform/wp/editor/Editor.h"
#include "platform/wp/editor/Render.h"
#include "tests/support/TestEnv.h"
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class EditorTest : public testsupport::TestEnv {
protected:
    void TearDown() override {
        // A test's converter may refer to that test's local variables, so it must not stay set
        // once the test has ended.
        wp::SetConverter({});
        TestEnv::TearDown();
    }
    // Returns the path, so a file can be written inside a table of cases. The file is closed when
    // f goes out of scope, before anyone reads it.
    QString write(const QString& name, const QByteArray& content) {
        QFile f(scratch(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // Declared before the editor, which takes its address: members are built in this order and
    // destroyed in reverse.
    QWidget host;
    wp::Editor editor{&host};
};

// The tests below rely on its details: the paper width and margins, a field with a bold result, a
// picture, one page break and a paragraph whose italics come from its style alone.
const QByteArray Letter =
    R"({\rtf1\deff0{\fonttbl{\f0 Arial;}}{\stylesheet{\s1\i Quote;}}\paperw11906\margl1440\margr1466\pard Dear {\field{\*\fldinst MERGEFIELD "Full Name"}{\fldrslt {\b )"
    R"(\'abFull Name\'bb}}},\par{\pict\pngblip 89}\page Page two\par\pard\s1 quoted\par})";

TEST_F(EditorTest, ShowsTheDocumentFormatted) {
    editor.SetText(Letter);
    const QTextDocument& shown = editor.Display();
    EXPECT_EQ(shown.toPlainText(),
              QString::fromUtf8("Dear «Full Name»,\n%1\n\nPage two\nquoted\n").arg(wp::PicturePlaceholder()));
    // 11906 - 1440 - 1466 leaves 9000 twips of text width, which is 600 pixels at 15 twips each.
    EXPECT_EQ(editor.edit()->lineWrapColumnOrWidth(), (11906 - 1440 - 1466) / 15) << "the page's width";
    // QTextCursor takes a non-const document, but here it is used just to read formats.
    QTextCursor name(const_cast<QTextDocument*>(&shown));
    // A cursor reports the format of the character before it. "Dear " takes places 0 to 4, so
    // position 6 lies behind the opening « of the field.
    name.setPosition(6);
    EXPECT_EQ(name.charFormat().fontWeight(), QFont::Bold);
    bool rule = false;
    // A page break has no visible text, so it is looked for as a ruler property on the blocks.
    for (QTextBlock b = shown.begin(); b.isValid(); b = b.next())
        rule = rule || b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    EXPECT_TRUE(rule) << "a page break shows as a rule";
    // One past the start of the word, so the format reported is that of its first letter.
    name.setPosition(int(shown.toPlainText().indexOf("quoted")) + 1);
    EXPECT_TRUE(name.charFormat().fontItalic()) << "a paragraph takes its style's format";
    name.setPosition(shown.toPlainText().indexOf("quoted") + 1);
    EXPECT_TRUE(name.charFormat().fontItalic()) << "a paragraph takes its style's format";
}

// A document longer than the view shows from its start, as a reader opens it.
TEST_F(EditorTest, ShowsANewDocumentFromItsStart) {
    QByteArray longLetter = "{\\rtf1 ";
    // Far more lines than fit in the small view set below; with a short text the scroll bar would
    // be at 0 whatever the editor did.
    for (int line = 0; line < 200; ++line)
        longLetter += "Line " + QByteArray::number(line) + "\\par ";
    editor.SetText(longLetter + "}");
    host.resize(300, 200);
    editor.widget()->resize(300, 200);
    host.show();
    // Lets the pending show and layout events run before the caret and the scroll bar are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.edit()->textCursor().position(), 0);
    EXPECT_EQ(editor.edit()->verticalScrollBar()->value(), 0);
}

TEST_F(EditorTest, ReadOnlyStopsTypingButNotTheProgram) {
    editor.SetText(R"({\rtf1 Dear \'abFull Name\'bb})");
    // Puts the caret behind the field, so the typed characters are added after it.
    editor.SetCommand(wp::CaretToEnd);
    QTest::keyClicks(editor.edit(), "!x");
    EXPECT_EQ(editor.document().PlainText(), QString::fromUtf8("Dear «Full Name»!x"));

    wp::TerSetReadOnly(editor, true);
    QTest::keyClicks(editor.edit(), "typed");
    QTest::keyClick(editor.edit(), Qt::Key_Return);
    EXPECT_EQ(editor.document().PlainText(), QString::fromUtf8("Dear «Full Name»!x"));

    // Still read-only here: loading a file and merging go through, although keys no longer do.
    ASSERT_EQ(wp::ReadTerFile(editor, write("l.rtf", Letter)), 1);
    EXPECT_EQ(wp::TerMergeFields(editor, {"Full Name"}, {"Ann"}, true), 1);
    EXPECT_TRUE(editor.Display().toPlainText().startsWith("Dear Ann,"));
    // Two names with one value do not pair, so the merge is refused.
    EXPECT_EQ(wp::TerMergeFields(editor, {"Full Name", "Other"}, {"Ann"}, true), 0);
}

TEST_F(EditorTest, ReadsTemplatesByWhatTheyHold) {
    int conversions = 0;
    // Counts its calls, so the test can show which files were handed to it.
    wp::SetConverter([&](const QString&) {
        ++conversions;
        return std::optional<QByteArray>(R"({\rtf1 converted})");
    });
    struct Case {
        QString path;
        int result;
        QString text;
    };
    const QByteArray word("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0binary", 18);
    // The ending of a name does not decide how a file is read: RTF inside a .doc is read as RTF. A
    // missing file, an empty one and one nested 500 groups deep are refused.
    const Case cases[] = {
        {scratch("missing.rtf"), 0, ""},
        {write("empty.rtf", ""), 0, ""},
        {write("letter.doc", R"({\rtf1 rtf in a doc})"), 1, "rtf in a doc"},
        {write("letter.txt", "plain\r\ntext"), 1, "plain\ntext\n"},
        {write("word.doc", word), 1, "converted"},
        {write("deep.rtf", "{\\rtf1" + QByteArray(500, '{')), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Cleared before each read, so a refused file shows an empty document and not the text of
        // the case before.
        editor.SetText("");
        EXPECT_EQ(wp::ReadTerFile(editor, c.path), c.result);
        EXPECT_EQ(editor.document().PlainText(), c.text);
    }
    // Just word.doc needed converting; the other files were read directly or refused.
    EXPECT_EQ(conversions, 1);
    // A converter that gives nothing back makes the read fail.
    wp::SetConverter([](const QString&) { return std::nullopt; });
    EXPECT_EQ(wp::ReadTerFile(editor, scratch("word.doc")), 0);
    editor.SetText(word);
    EXPECT_TRUE(editor.Text().isEmpty()) << "binary content is never read as raw text";
}

TEST_F(EditorTest, SavesWholeFilesAndInsertsAtTheCaret) {
    editor.SetText(Letter);
    ASSERT_EQ(wp::SaveTerFile(editor, scratch("out.rtf")), 1);
    EXPECT_EQ(wp::SaveTerFile(editor, scratch("no folder/out.rtf")), 0);
    EXPECT_FALSE(QFile::exists(scratch("no folder/out.rtf")));

    wp::Editor output(&host);
    for (int letter = 0; letter < 2; ++letter) {
        if (letter > 0) {
            // The break is put at the end, and the caret is then moved behind it, so that the next
            // letter starts on the new page.
            output.SetCommand(wp::CaretToEnd);
            wp::TerPageBreak(output, true);
            output.SetCommand(wp::CaretToEnd);
        }
        long part = 0, offset = 0;
        // Fills part and offset with the caret's place, which is where the file is then inserted.
        wp::GetTerCursorPos(output, part, offset);
        ASSERT_EQ(wp::TerInsertRtfFile(output, scratch("out.rtf"), part, offset, true), 1);
    }
    EXPECT_EQ(output.document().PlainText().count('\f'), 3)
        << "two letters, each with a break of its own, and one between";
    EXPECT_EQ(wp::TerInsertRtfFile(output, scratch("missing.rtf"), 0, 0, true), 0);
}

// What is inserted is the file as it is now, also when it changed or went after it was saved.
TEST_F(EditorTest, InsertsASavedFileAsItIsNow) {
    editor.SetText(Letter);
    ASSERT_EQ(wp::SaveTerFile(editor, scratch("letter.rtf")), 1);
    // Replaces the file without the editor's knowledge, so an insert from remembered content would
    // show the old letter.
    write("letter.rtf", R"({\rtf1 Changed since\par})");
    wp::Editor output(&host);
    ASSERT_EQ(wp::TerInsertRtfFile(output, scratch("letter.rtf"), 0, 0, false), 1);
    EXPECT_EQ(output.document().PlainText(), "Changed since\n");

    ASSERT_EQ(wp::SaveTerFile(editor, scratch("letter.rtf")), 1);
    // The file has just been saved with known content, yet once it is gone the insert must fail.
    ASSERT_TRUE(QFile::remove(scratch("letter.rtf")));
    EXPECT_EQ(wp::TerInsertRtfFile(output, scratch("letter.rtf"), 0, 0, false), 0);
}

// The arguments run left, right, top, bottom, and -1 leaves a margin as it is. The first call sets
// left 750 and top 300, the second right 100. The -15 makes the third call fail as a whole, so
// none of its 10s is taken, and the bottom, never set, stays 0.
TEST_F(EditorTest, MarginsKeepMinusOneAndRefuseOtherNegatives) {
    EXPECT_EQ(wp::TerSetMargin(editor, 750, -1, 300, -1, true), 1);
    EXPECT_EQ(wp::TerSetMargin(editor, -1, 100, -1, -1, true), 1);
    EXPECT_EQ(wp::TerSetMargin(editor, 10, -15, 10, 10, true), 0);
    EXPECT_EQ(editor.PageMargins().left, 750);
    EXPECT_EQ(editor.PageMargins().right, 100);
    EXPECT_EQ(editor.PageMargins().top, 300);
    EXPECT_EQ(editor.PageMargins().bottom, 0);
}

} // namespace
