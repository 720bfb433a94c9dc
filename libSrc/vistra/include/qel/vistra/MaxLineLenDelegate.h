#pragma once

#include "qel/vistra/VistraExport.h"

#include <QItemDelegate>

class QListView;

namespace qel {

// Gives every row of a list view one fixed width while words do not wrap, so
// the horizontal scroll range follows the longest line instead of the rows seen.
class VISTRA_EXPORT MaxLineLenDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    MaxLineLenDelegate(QObject *parent, QListView *view);

    void setMaxLineLen(int pixels) { m_maxLineLen = pixels; }
    int maxLineLen() const { return m_maxLineLen; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_maxLineLen = 0;
    QListView *m_view = nullptr;
};

} // namespace qel
