#pragma once

#include <QDate>
#include <QSortFilterProxyModel>

namespace testSorvik {
namespace fi_proxy {

// A proxy over a mail model (subject, sender, date): rows pass when the
// filter expression matches the subject or the sender and the date lies
// strictly between the two bounds; senders sort by their address.
class MySortFilterProxyModel : public QSortFilterProxyModel
{
public:
    explicit MySortFilterProxyModel(QObject *parent = nullptr);

    QDate filterMinimumDate() const { return minDate; }
    void setFilterMinimumDate(const QDate &date);
    QDate filterMaximumDate() const { return maxDate; }
    void setFilterMaximumDate(const QDate &date);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool dateInRange(const QDate &date) const;

    QDate minDate;
    QDate maxDate;
};

} // namespace fi_proxy
} // namespace testSorvik
