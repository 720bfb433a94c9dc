#pragma once

#include "qel/vistra/VistraExport.h"

#include <QAbstractListModel>
#include <QString>

#include <cstdint>

namespace qel {

// A list model whose row texts are made on demand by stringAtRow, so a model
// of millions of rows holds no row objects. Derived models give rowCount and
// longestLine.
class VISTRA_EXPORT XStringListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit XStringListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    // The display role gives stringAtRow; everything else an empty value.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    virtual QString stringAtRow(int row) const;
    virtual void setLongestLine(unsigned) {}
    virtual unsigned longestLine() const = 0;
    virtual std::uint64_t memSize() const { return 0; }
    virtual bool isWrappedUTF8Extended() const { return false; }
};

} // namespace qel
