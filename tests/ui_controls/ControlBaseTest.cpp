/*
 * Checks what the controls have in common, along with the labels, pictures, image lists and fonts
 * that go with them. A test usually builds controls on the fixture's window, works them through
 * their own interface, in twips and old colour numbers, and then looks at the Qt widget underneath
 * to see that both sides agree. Fifteen twips make one pixel in the expected values. Refused calls
 * run inside testsupport::ErrorNumber so that the error number can be compared, often followed by
 * a check that the earlier state survived. Mouse events come from QTest, while drops go through
 * the local drop helper.
 */
#include "Host.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "tests/support/Errors.h"
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class ControlBaseTest : public Host {};

// Qt hands a drop only to the target of a drag in progress; this delivers it as Qt then does.
void drop(ui::Control& target, QMimeData* data, QPoint at) {
    QDropEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // eventFilter is public in QObject, so calling through that base works whatever access the
    // control gives its override, and virtual dispatch still reaches the override.
    static_cast<QObject&>(target).eventFilter(target.widget(), &e);
    // The helper owns the data from here: callers must pass a heap object, must not touch it
    // afterwards, and need a new one for every drop.
    delete data;
}

} // namespace

TEST_F(ControlBaseTest, PlacementIsInTwips) {
    ui::TextBox box(&window);
    box.Move(150, 300, 1500, 450);
    // Twips divided by 15 give pixels: 150, 300, 1500, 450 become 10, 20, 100, 30.
    EXPECT_EQ(box.widget()->geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(box.Left(), 150);
    EXPECT_EQ(box.Height(), 450);
    // With only the left given, top, width and height stay: x goes to 300 / 15 = 20 and the rest
    // of the rectangle is unchanged.
    box.Move(300);
    EXPECT_EQ(box.widget()->geometry(), QRect(20, 20, 100, 30));
    box.SetWidth(3000);
    box.SetTop(0);
    EXPECT_EQ(box.widget()->geometry(), QRect(20, 0, 200, 30));
    // a size below zero is refused and the control keeps its size
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetHeight(-15); }), ui::ctlerr::InvalidPropertyValue);
    // The refused call also asks for left 0, yet x must still be 20 below, so the size has to be
    // checked before anything moves. A width of -1 is less than a pixel, so the sign matters in
    // twips already.
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.Move(0, 0, -1); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(box.widget()->geometry(), QRect(20, 0, 200, 30));
}

TEST_F(ControlBaseTest, FocusCannotGoToAHiddenOrDisabledControl) {
    ui::Frame page(&window);
    // inPage is itself visible and enabled; only its container gets hidden, so the refusal has to
    // take the parents into account as well.
    ui::TextBox inPage(page.container()), hidden(&window), disabled(&window), fine(&window);
    page.SetVisible(false);
    hidden.SetVisible(false);
    disabled.SetEnabled(false);
    for (ui::TextBox* box : {&inPage, &hidden, &disabled})
        EXPECT_EQ(testsupport::ErrorNumber([&] { box->SetFocus(); }), platform::err::InvalidProcedureCall);
    // The control that may take focus shows that the refusals above come from the state of those
    // controls and not from the window.
    fine.SetFocus();
    EXPECT_TRUE(fine.widget()->hasFocus());
}

// Visible and Enabled are the control's own settings, whatever its container does.
TEST_F(ControlBaseTest, VisibleAndEnabledAreTheControlsOwn) {
    ui::Frame frame(&window);
    ui::TextBox box(frame.container());
    frame.SetEnabled(false);
    frame.SetVisible(false);
    // Qt's isEnabled and isVisible are false for a child of a disabled or hidden parent, so these
    // getters can't simply pass on the widget's answer.
    EXPECT_TRUE(box.Enabled());
    EXPECT_TRUE(box.Visible());
    // Set while the frame is off, these settings must outlast the frame being switched on again.
    box.SetEnabled(false);
    box.SetVisible(false);
    frame.SetEnabled(true);
    frame.SetVisible(true);
    EXPECT_FALSE(box.Enabled());
    EXPECT_FALSE(box.Visible());
}

TEST_F(ControlBaseTest, ColoursAreOldColourNumbers) {
    ui::TextBox box(&window);
    EXPECT_EQ(box.ForeColor(), ui::vbWindowText);
    box.SetForeColor(ui::vbRed);
    box.SetBackColor(ui::OleColor(224, 224, 224));
    // Red sits in the lowest byte of the number, the reverse of Qt's 0xRRGGBB, so 0x0000FF must
    // reach the palette as QColor(255, 0, 0).
    EXPECT_EQ(box.ForeColor(), 0x0000FFu);
    EXPECT_EQ(box.widget()->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(box.widget()->palette().color(QPalette::Active, QPalette::Base), QColor(224, 224, 224));
    // A system colour is looked up in the application's palette, so the text must return to that
    // colour and not keep the red.
    box.SetForeColor(ui::vbWindowText);
    EXPECT_EQ(box.widget()->palette().color(QPalette::Active, QPalette::Text),
              QApplication::palette().color(QPalette::Active, QPalette::Text));
    // One more than 0xFFFFFF, the largest plain red, green and blue value. It is refused, and the
    // grey set before stays.
    EXPECT_EQ(testsupport::ErrorNumber([&] { box.SetBackColor(0x01000000); }),
              ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(box.BackColor(), ui::OleColor(224, 224, 224));
}

TEST_F(ControlBaseTest, ControlsInListsNestedControlsInCreationOrder) {
    ui::Label first(&window);
    ui::Frame frame(&window);
    ui::TextBox inner(frame.container());
    ui::TextBox last(&window);
    first.SetName("Label1");
    const std::vector<ui::Control*> expected = {&first, &frame, &inner, &last};
    // inner is a child of the frame's container and not of the window, so the listing has to go
    // down through containers.
    EXPECT_EQ(ui::ControlsIn(&window), expected);
    EXPECT_EQ(ui::ControlOf(first.widget()), &first);
    // The window is a plain widget with no control behind it, which gives null rather than an
    // error.
    EXPECT_EQ(ui::ControlOf(&window), nullptr);
    EXPECT_EQ(first.Name(), "Label1");
}

// Mouse events carry the old button mask and twips; a click on a label inside a frame is the label's.
TEST_F(ControlBaseTest, MouseEventsBelongToTheControlUnderTheMouse) {
    ui::Frame frame(&window);
    frame.Move(0, 0, 3000, 3000);
    ui::Label label(frame.container(), "x");
    label.Move(300, 600, 1500, 300);
    QStringList log;
    // Logged only if the label's press also reached the frame; the expected log has no such entry.
    frame.MouseDown = [&](int, int, float, float) { log << "frame"; };
    label.MouseDown = [&](int button, int shift, float x, float y) {
        log << QString("label %1 %2 %3 %4").arg(button).arg(shift).arg(x).arg(y);
    };
    label.Click = [&] { log << "click"; };
    QTest::mouseClick(label.widget(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 5));
    QTest::mouseClick(label.widget(), Qt::LeftButton, {}, QPoint(1, 1));
    // The pixel (10, 5) arrives as 150, 75 twips, with button 2 for right and shift 1. The right
    // click logs no click entry; only the left one runs Click, after its MouseDown.
    EXPECT_EQ(log, QStringList({"label 2 1 150 75", "label 1 0 15 15", "click"}));
}

// A manual drag dropped on a control runs its DragDrop with the source; files from the shell run
// OLEDragDrop when the control takes them.
TEST_F(ControlBaseTest, DropsReachTheirHandlers) {
    ui::TextBox source(&window), target(&window);
    ui::Control* from = nullptr;
    float x = -1;
    target.DragDrop = [&](ui::Control& s, float X, float) { from = &s, x = X; };
    drop(target, source.dragData(), QPoint(4, 2));
    EXPECT_EQ(from, &source);
    // Four pixels from the left edge are 4 * 15 = 60 twips.
    EXPECT_EQ(x, 60);

    QStringList files;
    target.OLEDragDrop = [&](const QStringList& f, int, int, float, float) { files = f; };
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile("/tmp/letter.rtf")});
    drop(target, data, QPoint(1, 1));
    EXPECT_TRUE(files.isEmpty()); // not taking files
    target.SetOLEDropMode(1);
    // The earlier drop deleted its data, so the same file is offered again in a new object. Only
    // the drop mode differs from the refused attempt.
    data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile("/tmp/letter.rtf")});
    drop(target, data, QPoint(1, 1));
    EXPECT_EQ(files, QStringList({"/tmp/letter.rtf"}));
}

TEST_F(ControlBaseTest, LabelCaptionAccessKeysAndAutoSize) {
    ui::Label label(&window, "&Old Password:");
    // A single ampersand marks the access key and isn't shown; a doubled one shows as one. Caption
    // returns the text as written in either case.
    EXPECT_EQ(label.label()->text(), "Old Password:");
    label.SetCaption("Fish && Chips");
    EXPECT_EQ(label.label()->text(), "Fish & Chips");
    EXPECT_EQ(label.Caption(), "Fish && Chips");
    for (const char* written : {"a\r\nb", "a\n\rb", "a\rb", "a\nb"}) {
        // Percent encoding makes the carriage returns and line feeds readable in a failure
        // message.
        SCOPED_TRACE(QByteArray(written).toPercentEncoding().toStdString());
        label.SetCaption(written);
        EXPECT_EQ(label.label()->text(), "a\nb") << "one line break, nothing before the next line";
        EXPECT_EQ(label.Caption(), written);
    }
    label.SetAutoSize(true);
    // The caption is still the two short lines from the loop, so this width is that of a single
    // letter.
    const double narrow = label.Width();
    label.SetCaption("Fish && Chips and a great deal more");
    EXPECT_GT(label.Width(), narrow);
    label.SetFontSize(24);
    // A point is 20 twips, so 24-point text is about 480 high, well over 300.
    EXPECT_GT(label.Height(), 300);
}

TEST_F(ControlBaseTest, PicturesFromFiles) {
    QTemporaryDir dir;
    QPixmap red(20, 10);
    red.fill(Qt::red);
    const QString bmp = dir.filePath("logo.bmp"), jpg = dir.filePath("logo.jpg"),
                  bad = dir.filePath("bad.bmp");
    ASSERT_TRUE(red.save(bmp, "BMP"));
    ASSERT_TRUE(red.save(jpg, "JPG"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();

    ui::Image image(&window);
    for (const QString& path : {bmp, jpg}) {
        image.LoadFile(path);
        EXPECT_EQ(image.Picture().size(), QSize(20, 10));
        EXPECT_EQ(image.Width(), 300); // the control takes the picture's size
    }
    image.SetStretch(true);
    image.Move(0, 0, 1500, 1500);
    EXPECT_TRUE(image.label()->hasScaledContents());
    EXPECT_EQ(testsupport::ErrorNumber([&] { image.LoadFile(dir.filePath("missing.bmp")); }),
              platform::err::FileNotFound);
    // This file exists but can't be decoded, which must give a different error from the missing
    // file above.
    EXPECT_EQ(testsupport::ErrorNumber([&] { image.LoadFile(bad); }), ui::ctlerr::InvalidPicture);
    EXPECT_TRUE(ui::LoadPicture("").isNull());

    ui::PictureBox box(&window);
    // Without a border the widget can match the picture's 20 by 10 pixels exactly.
    box.SetBorderStyle(0);
    box.SetAutoSize(true);
    box.SetPicture(ui::LoadPicture(bmp));
    EXPECT_EQ(box.widget()->size(), QSize(20, 10));
}

// A picture read aside is the one LoadPicture gives; a file changed since is read again, and a missing
// file or one that is no picture raises as ever.
TEST_F(ControlBaseTest, APictureReadAsideIsTakenUnlessItsFileChanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.bmp"), bad = dir.filePath("bad.bmp");
    QPixmap red(20, 10), blue(30, 15);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    ASSERT_TRUE(red.save(path, "BMP"));
    ui::ReadPictureAside(path);
    QImage read = ui::LoadPicture(path).toImage();
    EXPECT_EQ(read.size(), QSize(20, 10));
    EXPECT_EQ(read.pixelColor(3, 3), QColor(Qt::red));

    ui::ReadPictureAside(path);
    // The file is replaced after the read aside. Handing out the kept picture would give 20 by 10
    // in red instead of 30 by 15 in blue.
    ASSERT_TRUE(blue.save(path, "BMP"));
    read = ui::LoadPicture(path).toImage();
    EXPECT_EQ(read.size(), QSize(30, 15));
    EXPECT_EQ(read.pixelColor(3, 3), QColor(Qt::blue));

    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // Not wrapped in ErrorNumber: reading aside mustn't raise for either file. The error belongs
    // to the LoadPicture call that follows.
    for (const QString& file : {bad, dir.filePath("missing.bmp")})
        ui::ReadPictureAside(file);
    EXPECT_EQ(testsupport::ErrorNumber([&] { ui::LoadPicture(bad); }), ui::ctlerr::InvalidPicture);
    EXPECT_EQ(testsupport::ErrorNumber([&] { ui::LoadPicture(dir.filePath("missing.bmp")); }),
              platform::err::FileNotFound);
}

TEST_F(ControlBaseTest, ImageListByIndexOrKey) {
    ui::ImageList images;
    QPixmap p(16, 16);
    images.ListImages().Add("root", p);
    images.ListImages().Add("", p);
    // The third argument inserts before position 1, so the order becomes first, root and the item
    // with the empty key, at 1, 2 and 3.
    images.ListImages().Add("first", p, 1);
    // Keys match regardless of case, which is also why adding "Root" below counts as a duplicate.
    EXPECT_EQ(images.ListImages()("ROOT").Index(), 2);
    EXPECT_EQ(images.Image(1).Key(), "first");
    EXPECT_EQ(images.Image(ui::ImageRef("root")).Index(), 2);
    EXPECT_EQ(testsupport::ErrorNumber([&] { images.Image(4); }), ui::ctlerr::IndexOutOfBounds);
    EXPECT_EQ(testsupport::ErrorNumber([&] { images.Image("x"); }), ui::ctlerr::ElementNotFound);
    EXPECT_EQ(testsupport::ErrorNumber([&] { images.ListImages().Add("Root", p); }),
              ui::ctlerr::KeyNotUnique);
    images.ListImages().Remove("first");
    // Removing an item closes the gap, so indexes held from before a removal go stale: root moves
    // from 2 to 1.
    EXPECT_EQ(images.ListImages()("root").Index(), 1);
}

// A family the system lacks takes its metric twin, when the system has that, as soon as a control is
// given it; an installed family, or a missing one without a twin, stays as it is.
TEST_F(ControlBaseTest, AMissingFontFamilyTakesItsInstalledTwin) {
    ui::Label label(&window);
    const struct {
        const char* family;
        const char* twin;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"},
                 {"Bookman Old Style", "URW Bookman"},
                 {"liberation sans", nullptr}, // installed, in another case
                 {"No Such Family Anywhere", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const QString family = QString::fromLatin1(c.family);
        // What is expected depends on the fonts installed here, so the test holds on systems with
        // or without the twins.
        const bool twinShown = !QFontDatabase::hasFamily(family) && c.twin &&
                               QFontDatabase::hasFamily(QString::fromLatin1(c.twin));
        // Copied before SetFontName, this keeps the requested family untouched, so QFontInfo below
        // tells what Qt itself would pick for it.
        QFont asked = label.Font();
        asked.setFamily(family);
        label.SetFontName(family);
        EXPECT_EQ(label.FontName().toLower(),
                  twinShown ? QString::fromLatin1(c.twin).toLower() : family.toLower());
        EXPECT_EQ(QFontInfo(label.Font()).family(), QFontInfo(asked).family())
            << "the twin is what the toolkit shows for the family anyway";
    }
}
