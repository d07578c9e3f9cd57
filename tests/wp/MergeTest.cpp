/*
 * Tests merging values into a letter's fields and joining documents, on Document alone without an
 * editor. Documents are read from RTF literals, changed by MergeFields, InsertDocument or
 * InsertDocumentFrom, and compared as plain text, written RTF or tree. Many checks compare two
 * routes that must agree: written and read again, copied and taken over, joined in turn and joined
 * afresh. Joining renumbers the inserted fonts, colours and styles to fit the target's tables, so
 * the expected literals depend on the order of table entries.
 */
#include "platform/wp/Document.h"
#include <gtest/gtest.h>

namespace {

using wp::Document;

// Covers the ways a field can appear: a quoted name inside an extra group, a bare name followed by
// a switch, and «Amount Due» as plain text with no field around it. No test gives a value for
// Missing, so it shows what happens to a field left unfilled.
const QByteArray Letter =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}})"
    R"(\pard Dear {\field{\*\fldinst { MERGEFIELD "Full Name" }}{\fldrslt {\b\'abFull Name\'bb}}},\par )"
    R"(Ref {\field{\*\fldinst MERGEFIELD InvoiceNum \\* MERGEFORMAT}{\fldrslt x}}; )"
    R"(\'abAmount Due\'bb due; {\field{\*\fldinst MERGEFIELD Missing}{\fldrslt \'abMissing\'bb}}\par})";

QString Merged(const QStringList& names, const QStringList& values) {
    // Dereferenced unchecked, so Letter has to stay readable.
    Document d = *Document::FromRtf(Letter);
    EXPECT_TRUE(d.MergeFields(names, values));
    // What was merged must read back the same.
    const std::optional<Document> again = Document::FromRtf(d.ToRtf());
    // Checks for each value that its escaping survives writing and reading, not just that the text
    // in memory is right.
    EXPECT_TRUE(again && again->PlainText() == d.PlainText());
    return d.PlainText();
}

TEST(MergeFields, ValuesComeOutLiterally) {
    struct Case {
        QString value;
        QString shown;
    };
    // Values are text and never RTF: control words and braces appear as typed. A value that looks
    // like a placeholder is not merged again, even though "Amount Due" has a value of its own
    // here. A CR and LF pair becomes one newline, and an empty value leaves nothing in the field's
    // place.
    const Case cases[] = {
        {"O'Neil {Ltd} \\ Co", "O'Neil {Ltd} \\ Co"},
        {"A|B", "A|B"},
        {QString::fromUtf8("€ ü"), QString::fromUtf8("€ ü")},
        {"\\par }{\\rtf1", "\\par }{\\rtf1"},
        {QString::fromUtf8("«Amount Due»"), QString::fromUtf8("«Amount Due»")},
        {"two\r\nlines", "two\nlines"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // "full name" is in lower case on purpose of the check: it must still match the field's
        // "Full Name".
        EXPECT_EQ(Merged({"full name", "InvoiceNum", "Amount Due"}, {c.value, "I-9", "$5.00"}),
                  "Dear " + c.shown + QString::fromUtf8(",\nRef I-9; $5.00 due; «Missing»\n"));
    }
}

TEST(MergeFields, ValueTakesTheFormatOfTheFieldResult) {
    Document d = *Document::FromRtf(Letter);
    ASSERT_TRUE(d.MergeFields({"Full Name"}, {"Ann Lee"}));
    const QByteArray rtf = d.ToRtf();
    // The field's result was a bold group, so the value appears inside that group while the field
    // instruction around it is gone.
    EXPECT_TRUE(rtf.contains("{{\\b Ann Lee}}")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("MERGEFIELD \"Full Name\""));
    EXPECT_TRUE(rtf.contains("MERGEFIELD Missing")) << "a field without a value stays a field";
}

TEST(MergeFields, NamesAndValuesMustPair) {
    Document d = *Document::FromRtf(Letter);
    EXPECT_FALSE(d.MergeFields({"Full Name", "InvoiceNum"}, {"A"}));
    // Compared with an untouched letter, so a refused merge must not have filled in "A" for the
    // first name either.
    EXPECT_EQ(d.ToRtf(), Document::FromRtf(Letter)->ToRtf());
}

TEST(InsertDocument, MapsFontsColoursAndStylesOntoTheTarget) {
    // The target knows Arial as font 0 and blue as colour 1. The other document numbers Arial 7
    // and Times 3, with red as 1 and blue as 2, so no number can be carried over unchanged by
    // luck.
    Document target = *Document::FromRtf(
        R"({\rtf1\deff0{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue255;}{\stylesheet{\s0 Normal;}}\pard first\par})");
    const Document other = *Document::FromRtf(
        R"({\rtf1\deff3{\fonttbl{\f3 Times;}{\f7 Arial;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"({\stylesheet{\s0 Normal;}{\s4\sbasedon0\f7\cf1 Heading;}}\pard\s4\plain\f7\cf2 a\cf1 b\plain c\par})");
    target.MoveCaretToEnd();
    target.InsertPageBreak();
    target.InsertDocument(other, target.CaretPos());
    const QByteArray rtf = target.ToRtf();
    // Arial is matched by name and keeps the target's number 0; Times is new and is added as 1.
    EXPECT_TRUE(rtf.contains(R"({\fonttbl{\f0 Arial;}{\f1 Times;}})")) << rtf.constData();
    // Blue is already there as 1, so red is added as 2: the inserted \cf2 becomes \cf1, and \cf1
    // becomes \cf2.
    EXPECT_TRUE(rtf.contains(R"({\colortbl ;\red0\green0\blue255 ;\red255\green0\blue0 ;})"))
        << rtf.constData();
    // Heading was style 4 and takes the next free number, 1, with the font and colour inside it
    // renumbered as well.
    EXPECT_TRUE(rtf.contains(R"({\s1\sbasedon0\f0\cf2 Heading;})")) << rtf.constData();
    // \plain goes back to the document's default font, which is Times in the inserted text but
    // Arial in the target. So \f1 is written at the start of the group and after each \plain, to
    // keep the letter c in Times.
    EXPECT_TRUE(rtf.contains(R"(\page{\f1\pard\s1\plain\f1\f0\cf1 a\cf2 b\plain\f1 c\par)"))
        << rtf.constData();
    EXPECT_EQ(target.PlainText(), "first\n\fabc\n");
}

// Joining letters one after another gives what joining each into a document read afresh gives, when
// the tables the maps come from stay, grow or differ from one letter to the next.
TEST(InsertDocument, JoiningInTurnMapsAsJoiningAfresh) {
    // The colour table begins with an empty entry, so the colour passed in becomes number 1.
    const auto letter = [](const char* fonts, const char* colours, const char* body) {
        return *Document::FromRtf(QByteArray("{\\rtf1\\deff0{\\fonttbl") + fonts + "}{\\colortbl;" + colours +
                                  "}\\pard " + body + "\\par}");
    };
    const Document arial = letter("{\\f0 Arial;}", "\\red255\\green0\\blue0;", "\\f0\\cf1 a");
    const Document times =
        letter("{\\f0 Times;}{\\f1 Arial;}", "\\red0\\green0\\blue255;", "\\f1\\cf1 t\\f0 u");
    const Document noTables = *Document::FromRtf(R"({\rtf1\pard\f0 n\par})");
    // The order matters: the same tables twice running, then other ones, a return to earlier ones,
    // and a letter with none, so a map kept from the previous letter would be wrong in several
    // places.
    const Document sequence[] = {arial, arial, times, arial, times, noTables, arial, arial};
    Document inTurn = *Document::FromRtf(R"({\rtf1{\fonttbl{\f0 Courier;}}\pard start\par})");
    Document afresh = inTurn;
    for (const Document& next : sequence) {
        // InsertDocumentFrom empties what it is given, so it gets a copy; the letter itself is
        // still needed for the other route.
        Document taken = next;
        inTurn.MoveCaretToEnd();
        ASSERT_TRUE(inTurn.InsertDocumentFrom(taken, inTurn.CaretPos()));
        // Writing and reading again leaves a document with nothing remembered from earlier joins.
        afresh = *Document::FromRtf(afresh.ToRtf());
        afresh.MoveCaretToEnd();
        ASSERT_TRUE(afresh.InsertDocument(next, afresh.CaretPos()));
        ASSERT_EQ(inTurn.ToRtf(), afresh.ToRtf());
    }
    const QByteArray rtf = inTurn.ToRtf();
    // Fonts are numbered in the order they were first brought in, and repeated letters add no
    // second entry. The letter without tables adds none.
    EXPECT_TRUE(rtf.contains(R"({\fonttbl{\f0 Courier;}{\f1 Arial;}{\f2 Times;}})")) << rtf.constData();
    EXPECT_EQ(inTurn.PlainText().count('a'), 1 + 5) << "start, then five letters";
    EXPECT_EQ(inTurn.PlainText().count("tu"), 2);
}

TEST(InsertDocument, IntoAnEmptyDocumentCopiesItAndCaretFollows) {
    // Starts with no content and no tables, so the first insert has nothing to map onto.
    Document target;
    const Document letter = *Document::FromRtf(R"({\rtf1{\fonttbl{\f0 Arial;}}\pard one\par})");
    target.InsertDocument(letter, target.CaretPos());
    target.InsertPageBreak();
    target.InsertDocument(letter, target.CaretPos());
    EXPECT_EQ(target.PlainText(), "one\n\fone\n");
    // A place inside text splits it; a place before the header goes to the start of the body.
    Document split = *Document::FromRtf(R"({\rtf1{\fonttbl{\f0 Arial;}}abcd})");
    // The first insert falls between ab and cd and gives "abone\ncd"; the second names a place
    // before the font table and puts "one\n" in front of the body.
    split.InsertDocument(letter, {2, 2});
    split.InsertDocument(letter, {0, 0});
    EXPECT_EQ(split.PlainText(), "one\nabone\ncd");
}

// A letter taken in is left empty and takes the next letter as a fresh copy would; the document it
// joined is the same as the one a copy gives.
TEST(InsertDocument, ATakenLetterIsLeftEmptyAndFillsAgain) {
    const Document letter = *Document::FromRtf(Letter);
    Document byCopy, taking, working;
    for (const char* name : {"Ann Lee", "Bo Chan"}) {
        // Fills the letter again after the previous round left it empty.
        working = letter;
        ASSERT_TRUE(working.MergeFields({"Full Name"}, {name}));
        // The copying insert has to come first, because the taking one below leaves nothing in
        // working.
        ASSERT_TRUE(byCopy.InsertDocument(working, byCopy.CaretPos()));
        ASSERT_TRUE(taking.InsertDocumentFrom(working, taking.CaretPos()));
        EXPECT_TRUE(working.IsEmpty());
        EXPECT_EQ(working.PlainText(), "");
    }
    EXPECT_EQ(taking.ToRtf(), byCopy.ToRtf());
    EXPECT_EQ(taking.PlainText().count("Bo Chan"), 1);
}

// A copy shares nothing it can change with its original: merging one copy, joining another into a
// third and typing into it leave the original, its text and its tree as they were.
TEST(InsertDocument, CopiesGoTheirOwnWay) {
    const Document original = *Document::FromRtf(Letter);
    const QByteArray rtf = original.ToRtf();
    // Kept to show later that the original still has the very same tree; the number of children
    // guards against a change made inside it.
    const wp::Node* tree = original.Root();
    ASSERT_TRUE(tree);
    const size_t parts = tree->children.size();

    Document merged = original;
    ASSERT_TRUE(merged.MergeFields({"Full Name"}, {"Ann Lee"}));
    Document joined = original;
    joined.MoveCaretToEnd();
    joined.InsertPageBreak();
    ASSERT_TRUE(joined.InsertDocument(merged, joined.CaretPos()));
    joined.InsertText("PS");
    // Done after merged was joined into the other copy: the joined text must still show «Amount
    // Due», so the insert may not share content with its source.
    ASSERT_TRUE(merged.MergeFields({"Amount Due"}, {"$5"}));

    EXPECT_EQ(original.ToRtf(), rtf);
    EXPECT_EQ(original.Root(), tree);
    EXPECT_EQ(tree->children.size(), parts);
    const QString letter = original.PlainText();
    // replace() changes the string it is called on, so each expected text starts from its own copy
    // of the original's.
    EXPECT_EQ(merged.PlainText(), QString(letter)
                                      .replace(QString::fromUtf8("«Full Name»"), "Ann Lee")
                                      .replace(QString::fromUtf8("«Amount Due»"), "$5"));
    EXPECT_EQ(joined.PlainText(),
              letter + "\f" + QString(letter).replace(QString::fromUtf8("«Full Name»"), "Ann Lee") + "PS");
    // The tree of a changed document is made again.
    EXPECT_EQ(joined.Root()->children.back().text, "PS");
    // What was joined reads back the same.
    const std::optional<Document> again = Document::FromRtf(joined.ToRtf());
    // Stops here if reading failed, since the next line dereferences the result.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToRtf(), joined.ToRtf());
}

} // namespace
