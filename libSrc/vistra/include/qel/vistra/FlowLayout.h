#pragma once

#include "qel/vistra/VistraExport.h"

#include <QLayout>
#include <QList>
#include <QStyle>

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
    int m_hSpace;
    int m_vSpace;
};

} // namespace qel
