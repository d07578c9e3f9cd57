#pragma once
// The program's look: the windows were laid out in twips for the classic 8-point sans-serif system font,
// and keep their layout only with a font of the same metrics.

class QFont;
class QLabel;
class QString;
class QWidget;

namespace ui {

// Asks for the desktop's session bus on a pool thread, once the application object stands. The
// toolkit's accessibility bridge asks for it when the first window shows text, and waits for the
// answer; where no bus runs but a launcher is installed, finding that out means starting the launcher
// (where none is, shell::NoteMissingSessionBus has already said so). Asked aside, the question is under
// way while the splash is made.
void ConnectSessionBusAside();

// Makes the application's font Liberation Sans (the metric twin of the classic sans-serif font; Arial
// where it is missing) at the classic size, 11 pixels, whatever the screen's dots per inch.
void UseClassicFont();

// The font as shown: a family the system lacks is given its metric twin (one UseClassicFont names)
// when the system has that. The toolkit would reach the same twin, but only after asking the system's
// font configuration for its best match, at every first use of the family.
QFont InstalledFont(const QFont& font);

class Form;

// The text a caption shows: "&&" is one "&", a single "&" only marks the access key, and each way of
// writing a line break (CR LF, LF CR, CR, LF) is one line feed.
QString ShownText(const QString& caption);

// Gives every window the program's icon (a white "K" on a teal tile, in the program's resources at each
// size a window manager asks for) in place of the toolkit's; later calls do nothing. The layer calls it
// before a window first shows.
void UseProgramIcon();

// Grows a label, button, check box or option button whose text does not fit, keeping its place: wider
// for one line (both ways for a centred caption); a word-wrapped label, or one that keeps its box, keeps
// it and takes a smaller font instead. Never shrinks a control.
void GrowToShowText(QWidget* control);
// Makes a one-line label keep its box, whatever its text: a text too wide for it takes a smaller font,
// the label's own again once it fits.
void KeepBox(QLabel* label);
// The same for every control of a window; the layer runs it once a window is loaded.
void GrowToShowTexts(QWidget* window);

} // namespace ui
