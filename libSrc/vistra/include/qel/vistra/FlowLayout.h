#pragma once

#include "qel/vistra/VistraExport.h"

#include <QLayout>
#include <QList>
#include <QStyle>

#include <vector>

namespace qel {

// Places its items in rows from left to right at their size hints and starts
// a new row when the width is used up; a row's first item always stays in it,
// however wide. A negative spacing comes from the parent's style or layout.
class VISTRA_EXPORT FlowLayout : public QLayout
{
public:
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout &) = delete;
    FlowLayout &operator=(const FlowLayout &) = delete;

    void addItem(QLayoutItem *item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QLayoutItem *takeAt(int index) override;
    void invalidate() override;

private:
    // Where the flow stands after an item: the next item's left edge, the
    // row's top and the row's height so far.
    struct Step
    {
        QSize hint;
        int x = 0;
        int y = 0;
        int lineHeight = 0;
    };
    // One flow through the items for a rectangle, kept so that the next one
    // for the same left, top and width starts at the first item whose size
    // hint changed or that was added since. Items are shown and added one at
    // a time, and each makes Qt lay the flow out again: without this a list
    // that grows item by item costs the square of its length.
    struct Run
    {
        QRect effective;
        int hSpace = 0;
        int vSpace = 0;
        std::vector<Step> steps;
    };
    // The height the rows take; places the items unless `testOnly`.
    int doLayout(const QRect &rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> itemList;
    // A scroll area asks for these several times per layout pass; with many
    // items each answer is a walk over all of them, so they are kept until
    // the next invalidate.
    mutable QSize cachedMinimum;
    mutable int cachedWidth = -1;
    mutable int cachedHeight = -1;
    mutable Run placed; // the last placing flow
    mutable Run measured; // the last flow for heightForWidth
    int m_hSpace;
    int m_vSpace;
};

} // namespace qel
