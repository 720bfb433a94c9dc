#pragma once

#include "qel/vistra/VistraExport.h"

#include <QModelIndex>

class QAbstractItemModel;

namespace qel {

// A debug dump of a Qt item model: one DEBUG line per item, children indented.
class VISTRA_EXPORT QModelHelper
{
public:
    static void dump(unsigned indent, QAbstractItemModel *model, QModelIndex parent);

private:
    static void recurse_dump(unsigned indent, QAbstractItemModel *model, QModelIndex parent);
};

} // namespace qel
