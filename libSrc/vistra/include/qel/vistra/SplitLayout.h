#pragma once

#include "qel/vistra/VistraExport.h"

#include <QLayout>
#include <QList>

namespace qel {

class XPanelOldSplit;

// Places a split panel's children: the first widget, the bar and the second
// widget, sharing the parent's whole area by the percentage. Only one or three
// items are placed; the layout owns its items and deletes their widgets with it.
class VISTRA_EXPORT SplitLayout : public QLayout
{
public:
    SplitLayout();
    ~SplitLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    void setGeometry(const QRect &rect) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;

    bool isFlagVert() const { return m_flagVert; }
    void setFlagVert(bool vert) { m_flagVert = vert; }
    int getDimDevider() const { return m_dimDevider; }

private:
    friend class XPanelOldSplit;
    friend class SplitMouse;
    friend class ActionSwap;

    float getPercent() const { return m_percent; }
    void setPercent(float percent) { m_percent = percent; }
    QWidget *widgetFirst() const;
    QWidget *widgetLast() const;
    void swapFirstLast();
    void deleteAll();
    // The widget's item leaves the layout; the widget itself is not touched.
    bool takeWidget(QWidget *w);
    // `to` takes the item place of `from`, which is detached.
    bool replaceItemWidget(QWidget *from, QWidget *to);
    void doLayout() const;

    QList<QLayoutItem *> m_items;
    float m_percent = 50.0f;
    int m_dimDevider = 8;
    bool m_flagVert = false;
};

} // namespace qel
