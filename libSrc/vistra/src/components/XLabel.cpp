/*
 * Wraps Qt's label with chained setters for text, width, alignment, font and background, and with
 * icon loaders that turn an icon path into a pixmap. Font changes go through XTools. When the icon
 * or its pixmap comes out null, the loaders log and return false and leave the label as it was.
 * Events pass through propagateEvent before Qt handles them.
 */
#include "qel/vistra/XLabel.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XTools.h"

namespace qel {

XLabel::XLabel(const QString &text, const QString &tooltip)
    : QLabel(text)
    , XEventPropagation<XLabel>(this)
{
    stringWidget = this;
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
}

XLabel *XLabel::set_args(const QString &text, bool growable, bool centred)
{
    setText(text);
    if (growable)
        setSizePolicy(growableSizePolicy());
    // centred sets the same two flags as setAlignmentCenterHV; false leaves the alignment alone.
    if (centred)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return this;
}

XLabel *XLabel::set_args(unsigned width, const QString &text)
{
    // A fixed width sets both the minimum and the maximum, so layouts cannot stretch the label.
    setFixedWidth(static_cast<int>(width));
    setText(text);
    return this;
}

XLabel *XLabel::setAlignmentCenterHV()
{
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return this;
}

XLabel *XLabel::setAlignmentRightV()
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return this;
}

XLabel *XLabel::setFontBold()
{
    const int weight = XTools::fontWeight(this);
    // A weight of zero or below is logged, and the font is left as it is.
    if (weight <= 0) {
        logWarn("XLabel::setFontBold, fw:$", weight);
        return this;
    }
    // Qt 5 weights run from 0 to 99; doubling the normal 50 would ask for the
    // heaviest face instead of bold.
    XTools::setFontWeight(this, QFont::Bold, false);
    return this;
}

XLabel *XLabel::setFontItalic()
{
    XTools::setFontItalic(this, false);
    return this;
}

XLabel *XLabel::setFontSize(int size)
{
    XTools::setFontSize(this, size, false);
    return this;
}

int XLabel::fontSize() const { return XTools::fontSize(this, 12); }

XLabel *XLabel::setSunken()
{
    XTools::setSunken(this);
    return this;
}

XLabel *XLabel::setBackground(Qt::GlobalColor colour)
{
    XTools::setBackgroundColor(this, QColor(colour));
    return this;
}

bool XLabel::setPixMap(const QString &path, const QSize &size)
{
    // Both the icon and the pixmap drawn from it are checked; the label keeps its old content when
    // either is null.
    const QIcon icon(path);
    if (icon.isNull()) {
        logError("XLabel::setPixMap, <<<$>>> icon.isNull(), sz:$", path, qt::toString(size));
        return false;
    }
    // QIcon::pixmap never returns a pixmap larger than size, but it may return a smaller one when
    // the icon holds no bigger image.
    const QPixmap pixmap = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    if (pixmap.isNull()) {
        logError("XLabel::setPixMap, <<<$>>> pixmap.isNull(), sz:$", path, qt::toString(size));
        return false;
    }
    setPixmap(pixmap);
    return true;
}

// Like setPixMap at 16x16, except that failures are logged as warnings rather than errors.
bool XLabel::setPixMap16x16(const QString &path) { return setPixMap16x16_byIcon(QIcon(path)); }

bool XLabel::setPixMap16x16_byIcon(const QIcon &icon)
{
    if (icon.isNull()) {
        logWarn("XLabel::setPixMap16x16_byIcon, icon.isNull() !");
        return false;
    }
    const QPixmap pixmap = icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
    if (pixmap.isNull()) {
        logWarn("XLabel::setPixMap16x16_byIcon, pixmap.isNull() !");
        return false;
    }
    setPixmap(pixmap);
    return true;
}

void XLabel::set_pix_map(const QPixmap &pixmap) { setPixmap(pixmap); }

bool XLabel::event(QEvent *e)
{
    // A true result from propagateEvent consumes the event before QLabel sees it.
    if (propagateEvent(e))
        return true;
    return QLabel::event(e);
}

} // namespace qel
