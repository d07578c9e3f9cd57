/*
 * Tests reading RTF into a Document and writing it back: the text found, the groups kept
 * uninterpreted, damaged input, and files recognised by content. Inputs go through FromRtf or
 * FromContent, and the results are compared as plain text or as written RTF. The shipped templates
 * and the fuzzer's inputs are read from the source tree at run time, so that folder must be
 * present.
 */
#include "platform/wp/Document.h"
#include "fuzz/wp/RoundTrip.h"
#include "platform/wp/Rtf.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using wp::Document;

// A failed read is recorded as a test failure and answered with an empty Document, so the caller
// can go on without touching an empty optional.
Document Read(const QByteArray& rtf) {
    std::optional<Document> d = Document::FromRtf(rtf);
    EXPECT_TRUE(d.has_value()) << rtf.constData();
    return d ? std::move(*d) : Document();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QStringList ShippedTemplates() {
    const QString dir = QStringLiteral(SOLVANTO_SOURCE_DIR "/data/Templates/");
    QStringList paths;
    for (const QString& name : QDir(dir).entryList({"*.rtf"}, QDir::Files))
        paths << dir + name;
    return paths;
}

TEST(RtfDocument, ShippedTemplatesSurviveWritingUnchanged) {
    const QStringList templates = ShippedTemplates();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(templates.isEmpty());
    for (const QString& path : templates) {
        SCOPED_TRACE(path.toStdString());
        const Document first = Read(ReadFile(path));
        const QByteArray written = first.ToRtf();
        const Document second = Read(written);
        // The first writing may differ from the file on disk; what must hold is that reading it
        // and writing again gives the same bytes.
        EXPECT_EQ(second.ToRtf(), written);
        EXPECT_EQ(second.PlainText(), first.PlainText());
        EXPECT_TRUE(first.PlainText().contains(QString::fromUtf8("Dear «Dear»,")));
        EXPECT_TRUE(written.contains("\\fldinst")) << "field codes are kept";
        EXPECT_TRUE(written.contains("\\paperw11906")) << "paper size is kept";
    }
}

// Tables, headers, pictures and unknown starred groups add nothing to the plain text. A page break
// counts as a form feed, a cell end as a tab and a row end as a newline.
TEST(RtfDocument, ReadsWhatLettersUse) {
    struct Case {
        const char* rtf;
        QString text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80 \'93q\'94})", QString::fromUtf8("café € “q”")},
        {R"({\rtf1\ansi\ansicpg1251 \'c4\'e0})", QString::fromUtf8("Да")},
        {R"({\rtf1 \u8364?x \uc2\u252\'fc\'fcy {\uc0\u8364 z}\u20?w})", QString::fromUtf8("€x üy €z")},
        {R"({\rtf1 a\\b\{c\}})", "a\\b{c}"},
        {R"({\rtf1 one\par two\line three\tab four\page five\emdash})",
         QString::fromUtf8("one\ntwo\nthree\tfour\ffive—")},
        {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}{\info{\title T}}body})",
         "body"},
        {R"({\rtf1{\field{\*\fldinst PAGE}{\fldrslt 7}}{\header head}{\*\unknown u}{\pict\bin3 abc} end})",
         "7 end"},
        {R"({\rtf1\trowd\cellx100 a\cell b\cell\row})", "a\tb\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(Read(c.rtf).PlainText(), c.text);
    }
}

TEST(RtfDocument, KeepsWhatItDoesNotInterpretAndEscapesWhatItWrites) {
    // \bin4 announces four raw bytes, here 01, 02 and a pair of braces. Those braces are data and
    // must not open or close a group.
    const QByteArray kept =
        R"({\rtf1{\*\listtable{\list\listid1}}{\header {\pict\pngblip\picw10 89504e47}}\pard\qc{\*\shppict x}\bin4 )"
        "\x01\x02{}"
        R"(\par})";
    // The written form differs from the input in two places: the space after \header is dropped,
    // and \par is followed by a line break.
    EXPECT_EQ(
        Read(kept).ToRtf().toStdString(),
        QByteArray(
            R"({\rtf1{\*\listtable{\list\listid1}}{\header{\pict\pngblip\picw10 89504e47}}\pard\qc{\*\shppict x}\bin4 )"
            "\x01\x02{}"
            "\\par\r\n}")
            .toStdString());
    Document typed;
    typed.InsertText(QString::fromUtf8("O'Neil {Ltd} \\ Co € ü\tend"));
    EXPECT_TRUE(typed.ToRtf().endsWith("O'Neil \\{Ltd\\} \\\\ Co \\u8364? \\u252?\\tab end}"))
        << typed.ToRtf().constData();
}

TEST(RtfDocument, BadInputIsReadAsFarAsItIsSoundOrRefused) {
    struct Case {
        QByteArray rtf;
        bool reads;
        QString text; // when it reads
    };
    const Case cases[] = {
        {R"({\rtf1 cut {\b short)", true, "cut short"},
        {R"({\rtf1 done} trailing } } text)", true, "done"},
        {R"({\rtf1 x\)", true, "x"},
        {R"({\rtf1 x\')", true, "x"},
        {R"({\rtf1 x\'4)", true, "x4"},
        {R"({\rtf1\fs99999999999999999999 big\u-99999999999 \u99999999999 y})", true, "bigy"},
        {R"({\rtf1 data\bin999999999 ab})", true, "data"},
        {R"({\rtf1\uc999999 \u8364 abc d})", true, QString::fromUtf8("€")},
        {QByteArray("{\\rtf1 ") + QByteArray(wp::MaxDepth, '{') + "deep}", false, {}},
        {QByteArray("{\\rtf1 ") + QByteArray(wp::MaxDepth - 2, '{') + "deep}", true, "deep"},
        {"plain words", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf.left(60).constData());
        const std::optional<Document> d = Document::FromRtf(c.rtf);
        ASSERT_EQ(d.has_value(), c.reads);
        if (d) {
            EXPECT_EQ(d->PlainText(), c.text);
            EXPECT_TRUE(fuzzwp::CheckOne(c.rtf));
        }
    }
}

TEST(RtfDocument, FileContentIsRecognisedByWhatItHolds) {
    EXPECT_EQ(Document::FromContent("  {\\rtf1 letter}")->PlainText(), "letter");
    // Content without an RTF start is taken as text. The literal is split after \xab because a hex
    // escape runs on through hex digits, and the F of "Full" is one.
    EXPECT_EQ(Document::FromContent("line one\r\nDear \xab"
                                    "Full Name\xbb\r\n")
                  ->PlainText(),
              QString::fromUtf8("line one\nDear «Full Name»\n"));
    // Valid UTF-8 is read as such, while the single bytes ab and bb above are not valid UTF-8 and
    // still come out as « and ». A last line without an end gains a newline.
    EXPECT_EQ(Document::FromContent("caf\xc3\xa9")->PlainText(), QString::fromUtf8("café\n"));
    // The length is given because the second array holds a zero byte, where a plain C string would
    // stop: "text", the zero and "with nul" make 13.
    EXPECT_FALSE(Document::FromContent(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 word", 13)));
    EXPECT_FALSE(Document::FromContent(QByteArray("text\0with nul", 13)));
}

// Every input the fuzzer ever found crashing stays in the tree and must pass.
TEST(RtfDocument, FoundCrashesStayMended) {
    for (const char* folder : {"/fuzz/wp/crashes", "/fuzz/wp/seeds"}) {
        QDir dir(QStringLiteral(SOLVANTO_SOURCE_DIR) + folder);
        // The folders are listed at run time, so a new input is tested as soon as its file is
        // added there.
        for (const QString& name : dir.entryList(QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(fuzzwp::CheckOne(ReadFile(dir.filePath(name))));
        }
    }
}

} // namespace
