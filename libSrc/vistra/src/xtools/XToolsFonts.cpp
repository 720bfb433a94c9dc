/*
 * Loads application fonts, sets the application-wide default font, and changes the size, weight or
 * slant of a widget's font, optionally for a whole panel subtree. loadGUIFonts first clears every
 * application font added before and every substitution for the configured mono family. It then
 * loads each file and maps that family to each newly loaded family, so requests for it resolve to
 * the shipped faces. The per-widget setters build a new QFont from the old family and weight and
 * apply it through applyFont; most of them keep pixel sizing when the old font used it.
 */
#include "qel/vistra/XTools.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Platform.h"
#include "qel/QelTime.h"
#include "qel/vistra/Qelvane.h"
#include "qel/xformat.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace qel {

namespace {

// The family programs configure for "one mono font everywhere"; the shipped
// mono faces stand in for it.
const QString kConfiguredMonoFamily = QStringLiteral("Source Code Pro");

// Reports a null widget with the calling method's name before the generic null handling.
void checkWidget(const QWidget *widget, const char *who)
{
    if (!widget) {
        Logger::printToCout(xformat("XTools::$, widget == nullptr!!!", who));
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    }
}

// The same font on the widget and, for a panel and `recursive`, on every widget below it.
void applyFont(QWidget *widget, const QFont &font, bool recursive)
{
    widget->setFont(font);
    // Only panels recurse; a non-panel gets the font on itself alone, even with recursive set.
    if (!recursive || !XTools::isPanel(widget))
        return;
    // findChildren searches the whole subtree, so grandchildren get the font too.
    const QList<QWidget *> below = widget->findChildren<QWidget *>();
    for (QWidget *child : below)
        child->setFont(font);
}

} // namespace

const QStringList &XTools::defaultFontFiles()
{
    // Built once on first call; the returned reference stays valid for the program's life.
    static const QStringList files = {
        QStringLiteral(":/res/fonts/source-code-pro/SourceCodePro-ExtraLight.ttf"),
        QStringLiteral(":/res/fonts/source-code-pro/SourceCodePro-Light.ttf"),
        QStringLiteral(":/res/fonts/source-code-pro/SourceCodePro-Regular.ttf"),
        QStringLiteral(":/res/fonts/source-code-pro/SourceCodePro-Semibold.ttf"),
        QStringLiteral(":/res/fonts/source-code-pro/SourceCodePro-Bold.ttf"),
        QStringLiteral(":/res/fonts/source-code-pro/SourceCodePro-Black.ttf"),
    };
    return files;
}

void XTools::loadGUIFonts(const QString &family, int size, bool antialias, const QStringList &files)
{
    const std::uint64_t start = getMicroseconds();
    // An empty list means the bundled Source Code Pro files.
    const QStringList &paths = files.isEmpty() ? defaultFontFiles() : files;
    // Clearing first makes a repeated call replace the loaded fonts instead of adding to them.
    QFontDatabase::removeAllApplicationFonts();
    QFont::removeSubstitutions(kConfiguredMonoFamily);
    QStringList loadedFamilies;
    int count = 0;
    for (const QString &path : paths) {
        // Counts attempted files, failures included, so the logged number is the number of files
        // tried.
        ++count;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            logDebug("loadTTF: QFontDatabase::addApplicationFont: Can not load the font '$'", path);
            continue;
        }
        if (isDebug())
            logDebug("added '$'", path);
        for (const QString &loaded : QFontDatabase::applicationFontFamilies(id)) {
            // A family shared by several files, such as one per weight, is recorded once.
            if (!loadedFamilies.contains(loaded))
                loadedFamilies.append(loaded);
        }
    }
    for (const QString &loaded : loadedFamilies) {
        // The family is skipped as a substitute for itself.
        if (loaded != kConfiguredMonoFamily)
            QFont::insertSubstitution(kConfiguredMonoFamily, loaded);
    }
    logDebug("XTools::loadGUIFonts, '$', $ fonts loaded in $ sec", family, count,
        formatMicrosecond_as_Sec(getMicroseconds() - start));

    // Point size and weight of -1 leave the defaults; the size is set on the next line.
    QFont font(family, -1, -1, false);
    font.setPointSize(size);
    font.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    QApplication::setFont(font);
}

QFont XTools::getMonoFont(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The Monospace hint is what isMonoFont tests, so this font always passes that test.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

bool XTools::isMonoFont(const QFont &font)
{
    // Only the style hint is checked: a fixed-width font without the Monospace hint reports false.
    return font.styleHint() == QFont::Monospace;
}

bool XTools::isMonoFont(const QWidget *widget)
{
    checkWidget(widget, "isMonoFont");
    return isMonoFont(widget->font());
}

int XTools::fontSize(const QWidget *widget, int defaultSize)
{
    checkWidget(widget, "fontSize");
    const QFont font = widget->font();
    // Point size is preferred; pixel size is returned for a pixel-sized font, and the default when
    // neither is set.
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return defaultSize;
}

int XTools::fontWeight(const QWidget *widget)
{
    checkWidget(widget, "fontWeight");
    return widget->font().weight();
}

QFont XTools::get_font_resized(const QFont &font, int delta)
{
    if (font.pointSize() > 0)
        return QFont(font.family(), font.pointSize() + delta, font.weight(), false);
    // Pixel-sized fonts are built at 10 pt and then switched to pixels; 20 px with delta 2 gives
    // 22 px, while 64 px or more stays unchanged.
    QFont resized(font.family(), 10, font.weight(), false);
    const int pixels = font.pixelSize();
    resized.setPixelSize(pixels < 64 ? pixels + delta : pixels);
    return resized;
}

void XTools::setFontSize(QWidget *widget, int size, bool recursive)
{
    checkWidget(widget, "setFontSize");
    const QFont old = widget->font();
    // The size is taken as a point size, or as a pixel size when the old font was pixel-sized.
    QFont font(old.family(), size, old.weight(), false);
    if (old.pixelSize() > 0)
        font.setPixelSize(size);
    applyFont(widget, font, recursive);
}

void XTools::setFontWeight(QWidget *widget, int weight, bool recursive)
{
    checkWidget(widget, "setFontWeight");
    const QFont old = widget->font();
    QFont font(old.family(), old.pointSize(), weight, false);
    if (old.pixelSize() > 0)
        font.setPixelSize(old.pixelSize());
    applyFont(widget, font, recursive);
}

void XTools::setFontWeightBold(QWidget *widget, bool recursive)
{
    setFontWeight(widget, QFont::Bold, recursive);
}

void XTools::setFontWeightNormal(QWidget *widget, bool recursive)
{
    setFontWeight(widget, QFont::Normal, recursive);
}

void XTools::addFontWeight(QWidget *widget, int delta, bool recursive)
{
    checkWidget(widget, "addFontWeight");
    const QFont old = widget->font();
    // Qt's weights run from 0 to 99.
    const int weight = qBound(0, old.weight() + delta, 99);
    applyFont(widget, QFont(old.family(), old.pointSize(), weight, false), recursive);
}

void XTools::setFontItalic(QWidget *widget, bool recursive)
{
    checkWidget(widget, "setFontItalic");
    const QFont old = widget->font();
    // The last argument turns italic on.
    QFont font(old.family(), old.pointSize(), old.weight(), true);
    if (old.pixelSize() > 0)
        font.setPixelSize(old.pixelSize());
    applyFont(widget, font, recursive);
}

void XTools::setFontRecursive(QWidget *widget, const QFont &font)
{
    checkWidget(widget, "setFontRecursive");
    applyFont(widget, font, true);
}

double XTools::get_font_scale_factor()
{
    return Qelvane::getFontScaleFactor();
}

void XTools::set_font_scale_factor(double factor)
{
    logDebug("XTools::set_font_scale_factor, factor:$", factor);
    Qelvane::setFontScaleFactor(factor);
}

} // namespace qel
