/*
 * Status bar that shows plain or timed messages, draws a top border line from a given colour or
 * from the theme, and offers events to the mix-in before QStatusBar does. Timed messages are
 * queued onto the GUI thread inside m_alive's guard, and the destructor kills m_alive.
 */
#include "qel/vistra/XStatusBar.h"

#include "qel/Kernel.h"
#include "qel/XError.h"
#include "qel/vistra/XTools.h"
#include "qel/xformat.h"

namespace qel {

XStatusBar::XStatusBar() : XEventPropagation<XStatusBar>(this) {}

XStatusBar::~XStatusBar() { m_alive.kill(); }

QWidget *XStatusBar::add_widget(QWidget *widget)
{
    QEL_CHECK_NULL(widget);
    addWidget(widget);
    return nullptr;
}

void XStatusBar::set_string(const QString &text) { showMessage(text); }

QString XStatusBar::get_string() const { return currentMessage(); }

void XStatusBar::setDurationString(std::uint64_t ms, const QString &text)
{
    // Captured by value, so the queued call does not depend on the caller's string.
    const QString copy = text;
    // QStatusBar takes an int time-out; longer ones stay until replaced.
    const int timeout = ms > static_cast<std::uint64_t>(INT32_MAX) ? 0 : static_cast<int>(ms);
    qt::run_in_Gui_Thread(m_alive.guard([this, copy, timeout]() { showMessage(copy, timeout); }), 0);
}

void XStatusBar::set_line(const QColor &colour, int width)
{
    // A colour whose rgba bits are all zero falls back to a 1px theme line, light gray in dark
    // style and gray otherwise.
    if (colour.rgba() != 0) {
        // Example: width 2 and red give "border-top: 2px solid #ff0000".
        setStyleSheet(xformat(".QStatusBar{ border-top: $px solid $;}", width, colour.name()));
        return;
    }
    setStyleSheet(XTools::isQelStyleDark() ? QStringLiteral(".QStatusBar{ border-top: 1px solid lightGray;}")
                                           : QStringLiteral(".QStatusBar{ border-top: 1px solid gray;}"));
}

bool XStatusBar::event(QEvent *e)
{
    // A true result means the mix-in consumed the event, and QStatusBar never sees it.
    if (propagateEvent(e))
        return true;
    return QStatusBar::event(e);
}

} // namespace qel
