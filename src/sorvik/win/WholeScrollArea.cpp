/*
 * Sets up a resizable, frameless scroll area and sizes it from its content's hints.
 */
#include "win/WholeScrollArea.h"

namespace sorvik {

WholeScrollArea::WholeScrollArea(QWidget *content)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (content)
        setWidget(content);
}

WholeScrollArea::~WholeScrollArea() = default;

QSize WholeScrollArea::sizeHint() const
{
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    // The largest of the content's size hint, minimum hint and minimum size, plus the frame on
    // both sides; with NoFrame the frame adds 0.
    return content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize())
        + QSize(frame, frame);
}

} // namespace sorvik
