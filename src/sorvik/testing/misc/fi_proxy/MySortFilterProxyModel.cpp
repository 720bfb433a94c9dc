/*
 * Narrows and orders a three-column mail model. The two setters store a date bound and refilter at
 * once. filterAcceptsRow combines a text match on subject or sender with dateInRange. lessThan
 * compares dates as dates and senders by the address inside them.
 */
#include "testing/misc/fi_proxy/MySortFilterProxyModel.h"

#include <QDateTime>
#include <QRegExp>

namespace testSorvik {
namespace fi_proxy {

MySortFilterProxyModel::MySortFilterProxyModel(QObject *parent) : QSortFilterProxyModel(parent) {}

void MySortFilterProxyModel::setFilterMinimumDate(const QDate &date)
{
    minDate = date;
    // Reruns filterAcceptsRow over the source rows, so a new bound shows in the view at once.
    invalidateFilter();
}

void MySortFilterProxyModel::setFilterMaximumDate(const QDate &date)
{
    maxDate = date;
    invalidateFilter();
}

bool MySortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex subject = sourceModel()->index(sourceRow, 0, sourceParent);
    const QModelIndex sender = sourceModel()->index(sourceRow, 1, sourceParent);
    const QModelIndex date = sourceModel()->index(sourceRow, 2, sourceParent);
    // One expression is tested against both columns. With "Grace|Budget", a row passes if either
    // its subject or its sender contains one of the two words.
    const QRegExp expression = filterRegExp();
    const bool text = sourceModel()->data(subject).toString().contains(expression)
        || sourceModel()->data(sender).toString().contains(expression);
    // The date column holds a QDateTime; only its date part is compared with the bounds.
    return text && dateInRange(sourceModel()->data(date).toDate());
}

bool MySortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant leftData = sourceModel()->data(left);
    const QVariant rightData = sourceModel()->data(right);
    if (leftData.type() == QVariant::DateTime)
        return leftData.toDateTime() < rightData.toDateTime();

    QRegExp address(QStringLiteral("([\\w\\.]*@[\\w\\.]*)"));
    QString leftText = leftData.toString();
    if (left.column() == 1 && address.indexIn(leftText) != -1)
        leftText = address.cap(1);
    QString rightText = rightData.toString();
    if (right.column() == 1 && address.indexIn(rightText) != -1)
        rightText = address.cap(1);
    return QString::localeAwareCompare(leftText, rightText) < 0;
}

bool MySortFilterProxyModel::dateInRange(const QDate &date) const
{
    // An invalid bound sets no limit on that side. A valid bound itself is excluded: with a
    // minimum of 22 December 2006, a mail of that day fails.
    return (!minDate.isValid() || date > minDate) && (!maxDate.isValid() || date < maxDate);
}

} // namespace fi_proxy
} // namespace testSorvik
