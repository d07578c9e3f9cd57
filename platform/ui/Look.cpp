#include "platform/ui/Look.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QThreadPool>

namespace ui {

void ConnectSessionBusAside() {
    // The bus connection is shared by the whole process: the bridge's own request finds it made.
    QThreadPool::globalInstance()->start([] { (void)QDBusConnection::sessionBus(); });
}

void UseClassicFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QFont::insertSubstitution(QStringLiteral("Liberation Sans"), QStringLiteral("Arial"));
    // Fonts the windows name that no Linux desktop has: their metric twins.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Bookman Old Style"), QStringLiteral("URW Bookman"));
    QApplication::setFont(font);
}

namespace {

// Whether the font database has `family`. A family it lists is known at once; only another name (an
// alias such as "sans-serif", a missing family) is asked of the database, which asks fontconfig afresh.
bool HasFamily(const QString& family) {
    static const QSet<QString> listed = [] {
        QSet<QString> names;
        for (const QString& name : QFontDatabase::families())
            names.insert(name.toCaseFolded());
        return names;
    }();
    return listed.contains(family.toCaseFolded()) || QFontDatabase::hasFamily(family);
}

// The family a window's font name gives: itself when installed, else its first installed twin, else
// itself. Looked up once a name and list of twins.
QString InstalledFamily(const QString& family) {
    static QHash<QString, QString> found;
    const QStringList twins = QFont::substitutes(family);
    const QString key = family + QLatin1Char('\n') + twins.join(QLatin1Char('\n'));
    if (const auto known = found.constFind(key); known != found.cend())
        return *known;
    QString installed = family;
    if (!HasFamily(family))
        for (const QString& twin : twins)
            if (HasFamily(twin)) {
                installed = twin;
                break;
            }
    found.insert(key, installed);
    return installed;
}

} // namespace

QFont InstalledFont(const QFont& font) {
    const QString family = font.family();
    if (family.isEmpty())
        return font;
    const QString installed = InstalledFamily(family);
    if (installed == family)
        return font;
    QFont twin = font;
    twin.setFamily(installed);
    return twin;
}

QString ShownText(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption.at(i);
    }
    // A line break may be written CR LF, LF CR or a lone CR or LF; each is one break, never a blank
    // at the start of the next line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void UseProgramIcon() {
    static bool used = false;
    if (used)
        return;
    used = true;
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/solvanto-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

namespace {

int widestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The pixel size of the own font of a label that keeps its box (KeepBox).
const char* const BoxFontProperty = "solvantoBoxFontSize";
// Below this a text is no longer read at a glance.
constexpr int SmallestPixelSize = 7;

// The label's own font again, or a smaller one where the text is too wide for the box.
void fitFontToBox(QLabel* label, const QString& text, int frame) {
    const int room = label->width() - frame - 2;
    int size = label->property(BoxFontProperty).toInt();
    QFont font = label->font();
    font.setPixelSize(size);
    while (size > SmallestPixelSize && widestLine(QFontMetrics(font), text) > room)
        font.setPixelSize(--size);
    if (font != label->font())
        label->setFont(font);
}

void growLabel(QLabel* label) {
    if (label->textFormat() == Qt::RichText || !label->pixmap().isNull() || label->text().isEmpty() ||
        label->width() <= 0)
        return;
    const QString text = label->textFormat() == Qt::PlainText ? label->text() : ShownText(label->text());
    const int frame = label->width() - label->contentsRect().width() + 2 * label->margin();
    if (label->property(BoxFontProperty).isValid()) {
        fitFontToBox(label, text, frame);
        return;
    }
    // A word-wrapped label keeps its box, whose lower edge the controls below it are placed against:
    // its font gets smaller until the text fits.
    if (label->wordWrap()) {
        QFont font = label->font();
        for (int size = QFontInfo(font).pixelSize();
             size > 8 && label->heightForWidth(label->width()) > label->height(); --size) {
            font.setPixelSize(size - 1);
            label->setFont(font);
        }
        return;
    }
    const int needed = widestLine(label->fontMetrics(), text) + frame + 2;
    if (needed <= label->width())
        return;
    const int grow = needed - label->width();
    const int left = label->alignment() & Qt::AlignHCenter ? label->x() - grow / 2 : label->x();
    label->setGeometry(std::max(0, left), label->y(), needed, label->height());
}

void growButton(QAbstractButton* button) {
    const QString text = ShownText(button->text());
    if (text.isEmpty() || button->width() <= 0)
        return;
    int extra = 8; // the button's frame
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        extra = button->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 4;
    const int needed = widestLine(button->fontMetrics(), text) + extra;
    if (needed > button->width())
        button->resize(needed, button->height());
}

} // namespace

void GrowToShowText(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control))
        growLabel(label);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        growButton(button);
}

void KeepBox(QLabel* label) {
    label->setProperty(BoxFontProperty, QFontInfo(label->font()).pixelSize());
    growLabel(label);
}

void GrowToShowTexts(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>())
        GrowToShowText(control);
}

} // namespace ui
