/*
 * Logs an item model's tree for debugging, depth first: the column-0 display text of every row,
 * with each level indented four more than its parent.
 */
#include "qel/vistra/QModelHelper.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"

#include <QAbstractItemModel>

namespace qel {

void QModelHelper::dump(unsigned indent, QAbstractItemModel *model, QModelIndex parent)
{
    logDebug("QModelHelper::dumpAbstractModel");
    if (!model) {
        logDebug("QModelHelper::dumpAbstractModel, model == nullptr");
        return;
    }
    // The rows start four deeper than the indent given.
    recurse_dump(indent + 4, model, parent);
    logDebug("QModelHelper::~dumpAbstractModel");
}

void QModelHelper::recurse_dump(unsigned indent, QAbstractItemModel *model, QModelIndex parent)
{
    // Only column 0 is walked; children of other columns are not reached.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        logDebugIndented(indent, "name: '$'", qt::toString(model->data(index, Qt::DisplayRole)));
        if (model->hasChildren(index))
            recurse_dump(indent + 4, model, index);
    }
}

} // namespace qel
