#pragma once

#include "qel/XLivenessToken.h"
#include "qel/vistra/AbstractWidgetContainer.h"
#include "qel/vistra/BaseGuiString.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QColor>
#include <QStatusBar>
#include <QString>

#include <cstdint>

namespace qel {

// A status bar whose text interface is the status message, with timed
// messages any thread may send and a coloured line on its top edge.
class VISTRA_EXPORT XStatusBar : public AbstractWidgetContainer,
                                 public BaseGuiString,
                                 public QStatusBar,
                                 public XEventPropagation<XStatusBar>
{
public:
    XStatusBar();
    ~XStatusBar() override;

    // A normal (left, stretch 0) status-bar widget; returns null. A null
    // widget is a programming error.
    QWidget *add_widget(QWidget *widget) override;

    // Any thread: the text shows on the GUI thread for `ms` milliseconds; the
    // message is dropped when the status bar is gone before it runs.
    void setDurationString(std::uint64_t ms, const QString &text);

    // The top border line; transparent black stands for the style's thin
    // gray line (gray light, lightGray dark).
    void set_line(const QColor &colour, int width);

protected:
    // The status message, without time-out.
    void set_string(const QString &text) override;
    QString get_string() const override;
    bool event(QEvent *e) override;

private:
    XLivenessToken m_alive;
};

} // namespace qel
