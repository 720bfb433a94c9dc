/*
 * A list model of ruler lines with m_rowCount rows, each right-aligned on a fixed light grey
 * background. Its text comes from m_rowText when set, otherwise the one-based row number through
 * format1000, so row 0 shows 1. reset_model only signals a reset, so attached views read counts
 * and data again.
 */
#include "qel/vistra/XRulerListModel.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

#include <QColor>

namespace qel {

int XRulerListModel::rowCount(const QModelIndex &) const { return m_rowCount; }

QVariant XRulerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        logDebug("XRulerListModel::data, not valid");
        return QVariant();
    }
    const int row = index.row();
    if (row < 0 || row >= m_rowCount) {
        logDebug("XRulerListModel::data, row:$, out of bounds ? 0 .... ", row);
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_rowText ? m_rowText(row) : QVariant(format1000(std::int64_t(row) + 1));
    case Qt::TextAlignmentRole:
        return QVariant(int(Qt::AlignRight));
    case Qt::BackgroundRole:
        return QVariant(QColor(240, 240, 240, 255));
    default:
        return QVariant();
    }
}

void XRulerListModel::reset_model()
{
    beginResetModel();
    endResetModel();
}

} // namespace qel
