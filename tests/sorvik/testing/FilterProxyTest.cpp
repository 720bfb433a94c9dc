// The sort and filter proxy demonstration: what the proxy view shows for a
// pattern, its syntax, its case switch and the date bounds, and how it sorts.
#include "testing/misc/fi_proxy/MySortFilterProxyModel.h"
#include "testing/misc/fi_proxy/Window.h"

#include "kit/PrintQString.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testSorvik::fi_proxy::Window;

// A new window is built for each test, with the mail model, parented to the window, as its source.
// The helpers read the proxy, so they see the rows after filtering and sorting.
class FilterProxy : public ::testing::Test
{
protected:
    FilterProxy() { window.setSourceModel(Window::createMailModel(&window)); }

    int rows() const { return window.proxyModel->rowCount(); }
    // The display text of column `c` for each proxy row, in the proxy's order.
    QStringList column(int c) const
    {
        QStringList out;
        for (int row = 0; row < window.proxyModel->rowCount(); ++row)
            out << window.proxyModel->index(row, c).data().toString();
        return out;
    }

    Window window;
};

TEST_F(FilterProxy, StartsUnfilteredAndSortedBySenderAddress)
{
    EXPECT_EQ(window.windowTitle(), "Custom Sort/Filter Model");
    EXPECT_EQ(window.size(), QSize(500, 450));
    EXPECT_FALSE(window.filterPatternLineEdit->text().isEmpty()) << "a pattern stands in the box";
    EXPECT_EQ(window.sourceView->model()->rowCount(), 10);
    EXPECT_EQ(rows(), 10) << "the pattern in the box does not filter before it is changed";
    const QStringList senders = column(1);
    QStringList addresses;
    for (QString s : senders) {
        // The address is the text strictly between "<" and ">"; a sender with no "<" is kept
        // whole.
        const int open = s.indexOf('<');
        addresses << (open >= 0 ? s.mid(open + 1, s.indexOf('>') - open - 1) : s);
    }
    QStringList sorted = addresses;
    // Sorting with localeAwareCompare gives the order the proxy is expected to keep.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(addresses, sorted) << senders.join('\n').toStdString();
    EXPECT_TRUE(senders.first().contains("aiko.t@example.com")) << "by address, not by the name in front";
}

TEST_F(FilterProxy, PatternSyntaxAndCaseChooseTheRows)
{
    struct Row
    {
        const char *pattern;
        int syntax; // index in the syntax box
        bool caseSensitive;
        int rows;
    } const table[] = {
        {"Grace", 0, true, 2},       // the sender of two mails
        {"GRACE", 0, true, 0},
        {"GRACE", 0, false, 2},
        {"party|Invoice", 0, true, 3}, // subjects
        {"Re:*", 1, true, 2},        // wildcard
        {"C++", 2, true, 1},         // fixed string: the plus signs are plain characters
        {"example.org", 2, true, 4}, // the dot is a dot
        {"", 0, true, 10},
    };
    // The rows run one after another on the same window. Each row sets the case switch, the syntax
    // and then the text, and the count is read after all three. The last row, with an empty
    // pattern, brings back all ten mails.
    for (const Row &row : table) {
        window.filterCaseSensitivityCheckBox->setChecked(row.caseSensitive);
        window.filterSyntaxComboBox->setCurrentIndex(row.syntax);
        window.filterPatternLineEdit->setText(QString::fromUtf8(row.pattern));
        EXPECT_EQ(rows(), row.rows) << row.pattern << " syntax " << row.syntax << "\n" << column(0).join('\n').toStdString();
    }
}

TEST_F(FilterProxy, DateBoundsAreExclusive)
{
    // The pattern is emptied first, so only the dates filter. Ten mails become nine at the lower
    // bound and eight with the upper bound; the last pair of dates leaves none.
    window.filterPatternLineEdit->setText(QString());
    window.fromDateEdit->setDate(QDate(2006, 12, 22));
    EXPECT_EQ(rows(), 9) << "a mail dated on the lower bound is left out";
    window.toDateEdit->setDate(QDate(2007, 1, 5));
    EXPECT_EQ(rows(), 8) << "and one on the upper bound";
    window.fromDateEdit->setDate(QDate(2006, 12, 31));
    window.toDateEdit->setDate(QDate(2007, 1, 2));
    EXPECT_EQ(rows(), 0);
}

TEST_F(FilterProxy, DatesSortByTimeAndSubjectsByTheLocale)
{
    window.proxyView->sortByColumn(2, Qt::AscendingOrder);
    QList<QDateTime> dates;
    for (int row = 0; row < rows(); ++row)
        dates << window.proxyModel->index(row, 2).data().toDateTime();
    ASSERT_EQ(dates.size(), 10);
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    // The earliest mail is on 2006-12-22, the day the date test above uses as its excluded lower
    // bound.
    EXPECT_EQ(dates.first(), QDateTime(QDate(2006, 12, 22), QTime(9, 15)));

    window.proxyView->sortByColumn(0, Qt::DescendingOrder);
    QStringList subjects = column(0);
    QStringList expected = subjects;
    // For a descending sort the comparison is reversed to > 0.
    std::sort(expected.begin(), expected.end(),
        [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) > 0; });
    EXPECT_EQ(subjects, expected);
}

} // namespace
