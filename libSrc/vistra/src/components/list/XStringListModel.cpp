/*
 * A model whose display text is built from the row number; other roles and invalid or too-high
 * rows give an empty QVariant.
 */
#include "qel/vistra/XStringListModel.h"

#include "qel/xformat.h"

namespace qel {

QVariant XStringListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    return QVariant(stringAtRow(index.row()));
}

QString XStringListModel::stringAtRow(int row) const { return xformat("some string:$", row); }

} // namespace qel
