#pragma once

#include <QScrollArea>

namespace sorvik {

// A frameless scroll area around one widget that asks for the room to show
// the widget whole and makes do with less: a window around it opens at the
// size its content needs and still shrinks on a small screen, where the
// content scrolls instead of being squeezed. GUI thread only.
class WholeScrollArea : public QScrollArea
{
public:
    // Takes the widget (may be null: set it later with setWidget).
    explicit WholeScrollArea(QWidget *content = nullptr);
    ~WholeScrollArea() override;

    QSize sizeHint() const override;
};

} // namespace sorvik
