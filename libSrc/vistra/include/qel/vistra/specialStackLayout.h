#pragma once

#include "qel/vistra/VistraExport.h"

#include <QStackedLayout>

namespace qel {

// A stacked layout that shows all its children at once, stacked on top of each
// other; each child is placed by its item's alignment and its "daOffset"
// property (a QPoint in pixels), and children with Qt::WA_AlwaysStackOnTop are
// raised, so the one added last ends on top.
class VISTRA_EXPORT specialStackLayout : public QStackedLayout
{
public:
    explicit specialStackLayout(QWidget *parent = nullptr);

    void setGeometry(const QRect &rect) override;
    // Places every child again.
    void placeChildren();

    static const char *const strOffsetProperty;
};

} // namespace qel
