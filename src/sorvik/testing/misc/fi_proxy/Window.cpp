/*
 * Builds the demo window for the sorting and filtering proxy. The constructor lays out a plain
 * view of the source model above a proxy view and its filter controls. setSourceModel feeds one
 * model to both views, and the two slots copy the controls' current state into the proxy whenever
 * a control changes. createMailModel builds the sample rows to feed in. The proxy is a child of
 * the window, and the widgets are handed to the window through the layouts.
 */
#include "testing/misc/fi_proxy/Window.h"

#include "testing/misc/fi_proxy/MySortFilterProxyModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExp>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace testSorvik {
namespace fi_proxy {

namespace {

void addMail(QAbstractItemModel *model, const QString &subject, const QString &sender, const QDateTime &date)
{
    // Each mail goes in at row 0, so the source view lists mails in reverse order of the calls:
    // the last one added, of 5 January 2007, comes first.
    model->insertRow(0);
    model->setData(model->index(0, 0), subject);
    model->setData(model->index(0, 1), sender);
    model->setData(model->index(0, 2), date);
}

QDateTime at(int year, int month, int day, int hour, int minute)
{
    // Local time, with seconds left at zero.
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

Window::Window()
{
    proxyModel = new MySortFilterProxyModel(this);
    // Keeps sorting and filtering current when the source rows change, not only when the proxy is
    // told to refilter.
    proxyModel->setDynamicSortFilter(true);

    sourceView = new QTreeView;
    sourceView->setRootIsDecorated(false);
    sourceView->setAlternatingRowColors(true);
    sourceGroupBox = new QGroupBox(tr("Original Model"));
    auto *sourceLayout = new QHBoxLayout;
    sourceLayout->addWidget(sourceView);
    sourceGroupBox->setLayout(sourceLayout);

    filterCaseSensitivityCheckBox = new QCheckBox(tr("Case sensitive filter"));
    // Checked, so the first change of any text control builds a case-sensitive expression.
    filterCaseSensitivityCheckBox->setChecked(true);
    // Set before the signals are connected: the window starts unfiltered.
    filterPatternLineEdit = new QLineEdit;
    filterPatternLineEdit->setText(QStringLiteral("Grace|Budget"));
    filterPatternLabel = new QLabel(tr("&Filter pattern:"));
    filterPatternLabel->setBuddy(filterPatternLineEdit);

    filterSyntaxComboBox = new QComboBox;
    // Each item carries its QRegExp::PatternSyntax as item data; textFilterChanged reads it back
    // from the current index.
    filterSyntaxComboBox->addItem(tr("Regular expression"), QRegExp::RegExp);
    filterSyntaxComboBox->addItem(tr("Wildcard"), QRegExp::Wildcard);
    filterSyntaxComboBox->addItem(tr("Fixed string"), QRegExp::FixedString);

    fromDateEdit = new QDateEdit;
    // Like the pattern, both dates are set before the connections below. The proxy therefore holds
    // no date bounds until one of the two editors changes.
    fromDateEdit->setDate(QDate(1970, 1, 1));
    fromLabel = new QLabel(tr("F&rom:"));
    fromLabel->setBuddy(fromDateEdit);
    toDateEdit = new QDateEdit;
    toDateEdit->setDate(QDate(2099, 12, 31));
    toLabel = new QLabel(tr("&To:"));
    toLabel->setBuddy(toDateEdit);

    // Any of the three text controls rebuilds the whole expression from all three of them.
    connect(filterPatternLineEdit, &QLineEdit::textChanged, this, &Window::textFilterChanged);
    // QOverload picks the int version of the overloaded currentIndexChanged signal.
    connect(filterSyntaxComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &Window::textFilterChanged);
    connect(filterCaseSensitivityCheckBox, &QCheckBox::toggled, this, &Window::textFilterChanged);
    connect(fromDateEdit, &QDateEdit::dateChanged, this, &Window::dateFilterChanged);
    connect(toDateEdit, &QDateEdit::dateChanged, this, &Window::dateFilterChanged);

    proxyView = new QTreeView;
    proxyView->setRootIsDecorated(false);
    proxyView->setAlternatingRowColors(true);
    proxyView->setModel(proxyModel);
    proxyView->setSortingEnabled(true);
    // Column 1 is the sender, so the proxy view starts ordered by sender address through lessThan.
    proxyView->sortByColumn(1, Qt::AscendingOrder);

    proxyGroupBox = new QGroupBox(tr("Sorted/Filtered Model"));
    auto *proxyLayout = new QGridLayout;
    // Row 0 is the view spanning all three columns; the filter controls take rows 1 to 4 below it.
    proxyLayout->addWidget(proxyView, 0, 0, 1, 3);
    proxyLayout->addWidget(filterPatternLabel, 1, 0);
    proxyLayout->addWidget(filterPatternLineEdit, 1, 1);
    proxyLayout->addWidget(filterSyntaxComboBox, 1, 2);
    proxyLayout->addWidget(filterCaseSensitivityCheckBox, 2, 0, 1, 3);
    proxyLayout->addWidget(fromLabel, 3, 0);
    proxyLayout->addWidget(fromDateEdit, 3, 1, 1, 2);
    proxyLayout->addWidget(toLabel, 4, 0);
    proxyLayout->addWidget(toDateEdit, 4, 1, 1, 2);
    proxyGroupBox->setLayout(proxyLayout);

    auto *mainLayout = new QVBoxLayout;
    mainLayout->addWidget(sourceGroupBox);
    mainLayout->addWidget(proxyGroupBox);
    setLayout(mainLayout);

    setWindowTitle(tr("Custom Sort/Filter Model"));
    resize(500, 450);
}

void Window::setSourceModel(QAbstractItemModel *model)
{
    // Both views show the same model: a change to it appears as it is in the plain view and,
    // filtered and sorted, in the proxy view.
    proxyModel->setSourceModel(model);
    sourceView->setModel(model);
}

QAbstractItemModel *Window::createMailModel(QObject *parent)
{
    // Starts with no rows and three columns; addMail adds every row at the top.
    auto *model = new QStandardItemModel(0, 3, parent);
    model->setHeaderData(0, Qt::Horizontal, QObject::tr("Subject"));
    model->setHeaderData(1, Qt::Horizontal, QObject::tr("Sender"));
    model->setHeaderData(2, Qt::Horizontal, QObject::tr("Date"));
    addMail(model, QStringLiteral("Budget draft for the first quarter"), QStringLiteral("Grace Moreau <grace.moreau@example.org>"), at(2006, 12, 22, 9, 15));
    addMail(model, QStringLiteral("Winter hiking trip"), QStringLiteral("Tomas Lind <tomas@hikers.example.net>"), at(2006, 12, 23, 17, 40));
    addMail(model, QStringLiteral("Re: Winter hiking trip"), QStringLiteral("Aiko Tanaka <aiko.t@example.com>"), at(2006, 12, 24, 8, 2));
    addMail(model, QStringLiteral("Holiday opening hours"), QStringLiteral("store@bakery.example.com"), at(2006, 12, 26, 11, 30));
    addMail(model, QStringLiteral("C++ build server maintenance"), QStringLiteral("Operations <ops@example.org>"), at(2006, 12, 28, 22, 5));
    addMail(model, QStringLiteral("Re: Budget draft for the first quarter"), QStringLiteral("Bruno Keller <bruno.keller@example.org>"), at(2006, 12, 29, 14, 48));
    addMail(model, QStringLiteral("New year party"), QStringLiteral("Grace Moreau <grace.moreau@example.org>"), at(2006, 12, 31, 10, 0));
    addMail(model, QStringLiteral("Photos from the party"), QStringLiteral("Lena Vogt <lena@photos.example.de>"), at(2007, 1, 2, 19, 21));
    addMail(model, QStringLiteral("Invoice 2007-001"), QStringLiteral("billing@example.com"), at(2007, 1, 3, 7, 55));
    addMail(model, QStringLiteral("Quarterly report due"), QStringLiteral("Omar Haddad <omar.haddad@example.net>"), at(2007, 1, 5, 16, 12));
    return model;
}

void Window::textFilterChanged()
{
    const auto syntax = QRegExp::PatternSyntax(filterSyntaxComboBox->itemData(filterSyntaxComboBox->currentIndex()).toInt());
    const Qt::CaseSensitivity caseSensitivity =
        filterCaseSensitivityCheckBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Setting the expression refilters the proxy at once.
    proxyModel->setFilterRegExp(QRegExp(filterPatternLineEdit->text(), caseSensitivity, syntax));
}

void Window::dateFilterChanged()
{
    // Both bounds are copied on either change, so the proxy always holds the pair the two editors
    // show.
    proxyModel->setFilterMinimumDate(fromDateEdit->date());
    proxyModel->setFilterMaximumDate(toDateEdit->date());
}

} // namespace fi_proxy
} // namespace testSorvik
