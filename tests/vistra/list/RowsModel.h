#pragma once

#include "qel/vistra/XStringListModel.h"

// A generated model: "row <n>" for each of `count` rows, no row stored.
class RowsModel : public qel::XStringListModel
{
public:
    explicit RowsModel(int count, QObject *parent = nullptr) : XStringListModel(parent), m_count(count) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_count; }
    QString stringAtRow(int row) const override { return QStringLiteral("row %1").arg(row); }
    unsigned longestLine() const override { return 0; }

private:
    int m_count;
};
