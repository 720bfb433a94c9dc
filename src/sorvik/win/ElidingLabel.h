#pragma once

#include "qel/vistra/XLabel.h"

#include <QSize>
#include <QString>

namespace sorvik {

// A one-line label for status texts of any length: it asks for its whole text
// but can shrink to a single "…". Narrower than its text, it shows the text
// cut with "…" (at its end or in its middle) and the whole text as its tool
// tip. So a long status never sets the minimum width of its window. text() stays the
// whole text; GUI thread only, like any widget.
class ElidingLabel : public qel::XLabel
{
public:
    explicit ElidingLabel(Qt::TextElideMode mode = Qt::ElideRight);

    QSize minimumSizeHint() const override;
    // The text as the label shows it at its present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    int textWidth() const;

    Qt::TextElideMode m_mode;
};

} // namespace sorvik
