/*
 * Wraps a Qt push button so each click reaches three listener lists: a plain one, one that
 * receives the button itself and, for checkable buttons, one that receives the checked state. The
 * operators assign to or add to the first two lists, and the set_ methods return the button so
 * calls can be chained. Icons pass from setImageIcon to setImage to setPixmap, and each step
 * refuses an empty path or a null image before the next step runs. Events go through
 * propagateEvent before Qt sees them.
 */
#include "qel/vistra/XButton.h"

#include "qel/Logger.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XTools.h"
#include "qel/xformat.h"

namespace qel {

XButton::XButton(const QString &text, const QString &tooltip)
    : QPushButton(text)
    , XEventPropagation<XButton>(this)
{
    stringWidget = this;
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    connect(this, &QPushButton::clicked, this, &XButton::onClicked);
}

void XButton::onClicked()
{
    // The debug log appears only when the plain click list is empty; listeners on the
    // button-receiving list do not silence it.
    if (listenerClicked.size() == 0) {
        if (text().isEmpty())
            logDebug("XButton::XButton, pressed");
        else
            logDebug("XButton::XButton, <$> pressed", text());
    }
    // Order is plain listeners, then button listeners, then the checked state, which Qt has
    // already toggled by the time clicked is emitted.
    listenerClicked.fire();
    listenerClickedButton.fire(*this);
    if (isCheckable())
        listenerChecked.fire(isChecked());
}

XButton &XButton::operator=(std::function<void()> f)
{
    listenerClicked = std::move(f);
    return *this;
}

XButton &XButton::operator+=(std::function<void()> f)
{
    listenerClicked += std::move(f);
    return *this;
}

XButton &XButton::operator=(std::function<void(XButton &)> f)
{
    listenerClickedButton = std::move(f);
    return *this;
}

XButton &XButton::operator+=(std::function<void(XButton &)> f)
{
    listenerClickedButton += std::move(f);
    return *this;
}

XButton *XButton::set_args(const QSize &iconSize, const QString &iconPath, const QString &text, const QString &tooltip)
{
    setImageIcon(iconPath, iconSize);
    setText(text);
    setToolTip(tooltip);
    return this;
}

XButton *XButton::set_args(const QString &text, const QString &tooltip, bool checkable, bool checked)
{
    setText(text);
    setToolTip(tooltip);
    // Both flags can only turn a state on; passing false leaves an earlier checkable or checked
    // state as it was.
    if (checkable)
        setCheckable(true);
    if (checked)
        setChecked(true);
    return this;
}

XButton *XButton::set_growable()
{
    setSizePolicy(growableSizePolicy());
    return this;
}

bool XButton::setImageIcon(const QString &path, const QSize &size)
{
    if (path.isEmpty()) {
        if (XTools::isDebug())
            logWarn("XButton::setImageIcon, path = ''");
        return false;
    }
    return setImage(QImage(path), size);
}

bool XButton::setImage(const QImage &image, const QSize &size)
{
    if (image.isNull())
        return false;
    return setPixmap(QPixmap::fromImage(image), size);
}

bool XButton::setPixmap(const QPixmap &pixmap, const QSize &size)
{
    setIcon(QIcon(pixmap));
    // A width of zero or below, as in a default QSize of -1 x -1, means the pixmap's own size, so
    // a 32x32 image given QSize() shows at 32x32.
    setIconSize(size.width() > 0 ? size : pixmap.size());
    return true;
}

// Unlike setPixmap, this always uses the pixmap's own size and reports nothing.
void XButton::set_pix_map(const QPixmap &pixmap)
{
    setIcon(QIcon(pixmap));
    setIconSize(pixmap.size());
}

void XButton::setRollOverStyle(const QColor &hover, const QColor &pressed, const QColor &checked)
{
    // Colours go in as #rrggbb names in the order hover, pressed, checked; the :hover:!pressed
    // rule keeps the hover colour off while the button is held down.
    setStyleSheet(xformat("QPushButton{;}:hover:!pressed{background-color:$}:pressed { background-color:$}:checked "
                          "{background-color:$};",
        hover.name(), pressed.name(), checked.name()));
}

XButton *XButton::setBackground(Qt::GlobalColor colour)
{
    XTools::setBackgroundColor(this, QColor(colour));
    return this;
}

QString XButton::toString() const
{
    // For object name "ok" and text "Save" this gives XButton@ok, 'Save'; with neither set it
    // gives plain XButton.
    QString s = QStringLiteral("XButton");
    if (!objectName().isEmpty())
        s += QLatin1Char('@') + objectName();
    if (!text().isEmpty())
        s += QStringLiteral(", '") + text() + QLatin1Char('\'');
    return s;
}

bool XButton::event(QEvent *e)
{
    // A true result from propagateEvent consumes the event, and QPushButton never handles it.
    if (propagateEvent(e))
        return true;
    return QPushButton::event(e);
}

void XButton::paintEvent(QPaintEvent *e) { QPushButton::paintEvent(e); }

} // namespace qel
