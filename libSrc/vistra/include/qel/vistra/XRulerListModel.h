#pragma once

#include "qel/vistra/VistraExport.h"

#include <QAbstractListModel>
#include <QVariant>

#include <functional>

namespace qel {

// The rows of a line-number ruler, made on demand: the grouped line number
// (from 1) or the text a row function gives, right aligned.
class VISTRA_EXPORT XRulerListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using RowText = std::function<QVariant(int)>;

    explicit XRulerListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setRowCount(int count) { m_rowCount = count < 0 ? 0 : count; }
    // Views reread everything.
    void reset_model();
    void set_row_count_creator(RowText function) { m_rowText = std::move(function); }

private:
    int m_rowCount = 0;
    RowText m_rowText;
};

} // namespace qel
