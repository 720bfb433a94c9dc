#include "components/list/ruler/RulerWindowModel.h"

#include <algorithm>

namespace qel {

int RulerWindowModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

QVariant RulerWindowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return m_lines.data(QModelIndex(), role); // logs the invalid index
    return m_lines.data(m_lines.index(m_first + index.row(), 0), role);
}

void RulerWindowModel::setWindow(int first, int count)
{
    const int lines = m_lines.rowCount();
    first = std::clamp(first, 0, lines);
    count = std::clamp(count, 0, lines - first);
    if (count != m_count) {
        // A new row count lays the few rows out again.
        beginResetModel();
        m_first = first;
        m_count = count;
        endResetModel();
    } else if (first != m_first) {
        // Same rows, other numbers: repainting them is enough.
        m_first = first;
        if (m_count > 0)
            emit dataChanged(index(0, 0), index(m_count - 1, 0));
    }
}

void RulerWindowModel::refresh()
{
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, 0));
}

} // namespace qel
