#pragma once

#include "qel/vistra/XRulerListModel.h"

#include <QAbstractListModel>

namespace qel {

// What a ruler's view shows: `count` lines of the ruler's model starting at
// line `first`. A ruler beside a list of millions of rows thus lays out only
// the rows in sight; Qt's list layout costs time and memory per row.
class RulerWindowModel : public QAbstractListModel
{
public:
    explicit RulerWindowModel(const XRulerListModel &lines) : m_lines(lines) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int first() const { return m_first; }
    // Shows the lines first .. first + count - 1; both are clamped to the model's lines.
    void setWindow(int first, int count);
    // The lines' texts changed (a new row-text function).
    void refresh();

private:
    const XRulerListModel &m_lines;
    int m_first = 0;
    int m_count = 0;
};

} // namespace qel
