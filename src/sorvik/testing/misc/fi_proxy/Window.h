#pragma once

#include <QWidget>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeView;

namespace testSorvik {
namespace fi_proxy {

class MySortFilterProxyModel;

// A mail model shown twice: as it is, and through the sorting and filtering
// proxy with a pattern, its syntax, case sensitivity and a date range.
class Window : public QWidget
{
    Q_OBJECT

public:
    Window();

    void setSourceModel(QAbstractItemModel *model);
    // The sample mail model: ten rows, dated 22 December 2006 to 5 January 2007.
    static QAbstractItemModel *createMailModel(QObject *parent);

    MySortFilterProxyModel *proxyModel = nullptr;
    QGroupBox *sourceGroupBox = nullptr;
    QGroupBox *proxyGroupBox = nullptr;
    QTreeView *sourceView = nullptr;
    QTreeView *proxyView = nullptr;
    QCheckBox *filterCaseSensitivityCheckBox = nullptr;
    QLabel *filterPatternLabel = nullptr;
    QLabel *fromLabel = nullptr;
    QLabel *toLabel = nullptr;
    QLineEdit *filterPatternLineEdit = nullptr;
    QComboBox *filterSyntaxComboBox = nullptr;
    QDateEdit *fromDateEdit = nullptr;
    QDateEdit *toDateEdit = nullptr;

public slots:
    void textFilterChanged();
    void dateFilterChanged();
};

} // namespace fi_proxy
} // namespace testSorvik
