/*
 * Style, colour and image helpers: switching to the dark theme with a style sheet file, setting
 * background colours through per-class style sheets, timed background flashes, colour parsing and
 * picking, and loading pixmaps, icons and cursors with each failure logged. A flash sets one
 * colour at once and schedules the second through run_in_gui_thread with a guarded pointer, so a
 * deleted widget is left alone. colorFromNode and colorToNode keep colours in node attributes as
 * names, and colorFromString also reads plain decimal RGB numbers.
 */
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTools.h"

#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLineEdit.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace qel {

namespace {

// Tested in this order; the first class the widget is gives its background rule.
const char *const kBackgroundClasses[] = {"QLabel", "QFrame", "QDialog", "QMainWindow", "QPushButton",
    "QComboBox", "QCheckBox", "QRadioButton", "QTabWidget", "QMenu", "QStatusBar", "QLineEdit", "QSlider",
    "QOpenGLWidget"};

QString flashText(const QColor &colour)
{
    // name() drops alpha, so transparency is written as the keyword;
    // QColor(Qt::transparent).name() would give "#000000".
    return colour == QColor(Qt::transparent) ? QStringLiteral("transparent") : colour.name();
}

} // namespace

bool XTools::isQelStyleDark()
{
    return KernelGUI::isQelStyleDark();
}

QString XTools::icon_path(const QString &name)
{
    // With the dark theme the icon is looked up in the dark/ subfolder.
    return QStringLiteral(":/res/icons/") + (isQelStyleDark() ? QStringLiteral("dark/") : QString()) + name;
}

QString XTools::setDarkStyle(QWidget *widget)
{
    // The Fusion style stays set even when the sheet cannot be read.
    QApplication::setStyle(QStringLiteral("fusion"));
    QFile file(KernelGUI::strDarkStyleSheet);
    if (!file.open(QIODevice::ReadOnly)) {
        logError("XTools::setDarkStyle, cannot read '$'", KernelGUI::strDarkStyleSheet);
        return QString();
    }
    const QString sheet = QString::fromLatin1(file.readAll());
    // An empty sheet is not applied; with a null widget the sheet is only returned.
    if (!sheet.isEmpty() && widget)
        widget->setStyleSheet(sheet);
    return sheet;
}

void XTools::setBackgroundColor(QWidget *widget, const QColor &colour)
{
    setBackgroundColor(widget, colour.name());
}

void XTools::setBackgroundColor(QWidget *widget, const QString &colour)
{
    if (!widget) {
        logError("XTools::setBackgroundColor, widget == nullptr");
        return;
    }
    // A class selector with a leading dot matches the exact class only, so it
    // names the widget's own class (the framework's subclasses included, with
    // "::" written "--" as style sheets spell it); children of other classes
    // keep their colours.
    const QString own = QString::fromLatin1(widget->metaObject()->className()).replace(QLatin1String("::"), QLatin1String("--"));
    // Replaces any style sheet the widget had; for a class qel::XPanel and red this gives
    // ".qel--XPanel{background-color:#ff0000;}".
    widget->setStyleSheet(QStringLiteral(".%1{background-color:%2;}").arg(own, colour));
}

QString XTools::get_first_QType_from_XType(const QWidget *widget)
{
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    for (const char *name : kBackgroundClasses) {
        if (widget->inherits(name))
            return QString::fromLatin1(name);
    }
    return QStringLiteral("QWidget");
}

QColor XTools::backgroundColor(const QWidget *widget)
{
    if (!widget) {
        logWarn("qel::backgroundColor, w == null ?");
        return QColor(Qt::gray);
    }
    // Reads the palette, so a colour set only through a style sheet may not show here.
    return widget->palette().color(widget->backgroundRole());
}

void XTools::flash_widget(QWidget *widget, const QColor &now, const QColor &after, unsigned ms)
{
    if (!widget) {
        logError("XTools::flash_widget, widget == nullptr");
        return;
    }
    setBackgroundColor(widget, flashText(now));
    const QPointer<QWidget> alive(widget);
    const QString afterText = flashText(after);
    run_in_gui_thread(
        [alive, afterText]() {
            if (alive)
                setBackgroundColor(alive.data(), afterText);
        },
        ms);
}

void XTools::flash_combobox_editable(QComboBox *comboBox, unsigned ms)
{
    if (!comboBox) {
        logError("XTools::flash_combobox_editable, comboBox == nullptr");
        return;
    }
    if (!comboBox->isEditable()) {
        logError("XTools::flash_combobox_editable, !comboBox->isEditable()");
        return;
    }
    // A framework combo box with its own line edit uses that edit's error flash instead.
    if (auto *combo = dynamic_cast<XComboBox *>(comboBox); combo && combo->getXLineEdit()) {
        combo->getXLineEdit()->flash_error_input(ms);
        return;
    }
    const bool dark = isQelStyleDark();
    // Dark red on the dark theme, red otherwise; the colour then returns to the theme's base
    // colour.
    flash_widget(comboBox->lineEdit(), dark ? QColor(Qt::darkRed) : QColor(Qt::red),
        dark ? colBaseDark : colBaseLight, ms);
}

QString XTools::colorToString(const QColor &colour)
{
    return colour.name();
}

QColor XTools::colorFromString(const QString &text)
{
    QColor colour(text);
    // True only for a non-empty text made entirely of digits.
    bool number = !text.isEmpty();
    for (const QChar c : text)
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (number) {
        bool ok = false;
        const uint rgb = text.toUInt(&ok, 10);
        if (ok)
            colour = QColor::fromRgb(rgb | 0xff000000u);
    }
    return colour;
}

QColor XTools::grabScreenColor(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        logError("XTools::grabScreenColor, no screen");
        return QColor();
    }
    const QImage pixel = screen->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    if (pixel.isNull()) {
        logError("XTools::grabScreenColor, nothing grabbed at $,$", point.x(), point.y());
        return QColor();
    }
    return pixel.pixelColor(0, 0);
}

bool XTools::getTheColor(const QColor &start, QColor &out, QWidget *parent)
{
    QColorDialog dialog(start, parent);
    // A cancelled dialog leaves out untouched.
    if (XNestedLoop::exec(dialog) != QDialog::Accepted)
        return false;
    out = dialog.currentColor();
    return true;
}

QPixmap XTools::read_pixMap(const QString &path, int width, const char *format)
{
    QPixmap picture(path, format);
    if (picture.isNull()) {
        logError("XTools::read_pixMap, '$' is no picture", path);
        return picture;
    }
    // Scaled only when the width differs, keeping the aspect ratio; a width of 0 or less keeps the
    // picture as loaded.
    if (width > 0 && picture.width() != width)
        picture = picture.scaledToWidth(width, Qt::SmoothTransformation);
    return picture;
}

QIcon XTools::get_icon(const QString &path, int width, const char *format)
{
    // Any non-zero width goes through read_pixMap, which scales only for positive widths.
    if (width != 0)
        return QIcon(read_pixMap(path, width, format));
    QIcon icon(path);
    // A scalable (SVG) icon lists no sizes: only a path without a readable picture is an error.
    if (icon.isNull() || (icon.availableSizes().isEmpty() && !QImageReader(path).canRead()))
        logError("XTools::get_icon, icon.isNull() or empty <<<$>>>", path);
    return icon;
}

QPixmap XTools::pixmap_from_file(const QString &path, const QSize &size)
{
    QPixmap picture;
    if (!picture.load(path)) {
        logError("XTools::pixmap_from_file, '$' ?", path);
        return QPixmap();
    }
    // Fits inside size while keeping the aspect ratio, so one side may come out smaller.
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QIcon XTools::get_file_icon_association(const QFileInfo &info)
{
    return fileIconProvider().icon(info);
}

QIcon XTools::get_file_icon_association(const QString &path)
{
    return get_file_icon_association(QFileInfo(path));
}

void XTools::setCursorPixmap(QWidget *widget, const QString &path, const QPoint &hotSpot)
{
    if (!widget) {
        logError("XTools::setCursorPixmap - widget == nullptr");
        return;
    }
    const QPixmap picture(path);
    if (picture.isNull()) {
        logError("XTools::setCursorPixmap - pixmap problems with '$'", path);
        return;
    }
    // The hot spot is the pixel in the picture that marks the cursor position.
    widget->setCursor(QCursor(picture, hotSpot.x(), hotSpot.y()));
}

QColor colorFromNode(const XNode *node, const QString &key, const QColor &defaultColour)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    // A missing attribute gives the default; a present but unreadable one gives whatever
    // colorFromString makes of it.
    if (!node->hasAttribute(key)) {
        Logger::printToCout(QStringLiteral("::colorFromNode - color '%1' not found").arg(key));
        return defaultColour;
    }
    return XTools::colorFromString(node->getString(key, QString()));
}

void colorToNode(XNode *node, const QString &key, const QColor &colour)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    // Stored as a #rrggbb name, so alpha is not kept.
    node->setString(key, colour.name());
}

} // namespace qel
