// vistra.tables: a classic table over 1 000 generated files whose sortable
// header sorts the model through its listener (the arrow shows column and
// order), and a table widget in the black and white style with arrows on the
// clicked column; the listeners write what they received into a status line.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XHeaderView.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTableWidget.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QTableWidgetItem>

#include <memory>
#include <utility>

namespace {

using Sorting = qel::XHeaderView::SORT::Sorting;

// Builds a model of `rows` rows and four columns (name, folder, size, modified), parented to
// `parent` so it is deleted with it. Every value comes from one mixed number per row; for row 0
// the mix is 0, which gives "file_0000.txt" in /usr/include, size 0, modified at the start time.
QStandardItemModel *generatedFiles(int rows, QObject *parent)
{
    static const char *const folders[] = {"/usr/include", "/usr/share/doc", "/home/user/projects", "/tmp"};
    static const char *const kinds[] = {"txt", "cpp", "h", "md", "xml"};
    auto *model = new QStandardItemModel(rows, 4, parent);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int r = 0; r < rows; ++r) {
        // Unsigned multiplication wraps modulo 2^32, so this never overflows and spreads
        // neighbouring rows apart. For row 1 the mix is 2654435761, and 2654435761 % 5 = 1 gives
        // "cpp", so the name is "file_0001.cpp".
        const unsigned mix = static_cast<unsigned>(r) * 2654435761u;
        model->setItem(r, 0, new QStandardItem(QStringLiteral("file_%1.%2").arg(r, 4, 10, QLatin1Char('0')).arg(kinds[mix % 5])));
        model->setItem(r, 1, new QStandardItem(QString::fromLatin1(folders[(mix >> 8) % 4])));
        auto *size = new QStandardItem;
        // Stored as an int in the display role, so sorting this column compares numbers, not text;
        // values run from 0 to 499999.
        size->setData(static_cast<int>((mix >> 4) % 500000), Qt::DisplayRole);
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->setItem(r, 2, size);
        // Adds at most 31535999 seconds to the start. The ISO text has a fixed width, so sorting
        // it as text also sorts it by time.
        model->setItem(r, 3, new QStandardItem(start.addSecs(static_cast<qint64>(mix % 31536000)).toString(Qt::ISODate)));
    }
    return model;
}

// Stacks the classic table, the table widget and the status line in one window. Every listener
// reports through `say`, so the status line must be created before any of them.
int tables(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.tables"));
    auto *status = new qel::XLabel(QStringLiteral("Click a header to sort; the folder column does not sort."));
    status->setSunken();
    status->setMinimumHeight(28);
    auto say = [status](const QString &text) { status->setString(text); };

    auto *classic = root->add(new qel::XTableViewClassic(), true);
    classic->set_args(true, qel::GROWABLE);
    // Parented to the table, so the model lives exactly as long as the view.
    QStandardItemModel *model = generatedFiles(1000, classic);
    classic->setModel(model);
    // The false flag on "Folder" matches the status text, which says that column does not sort.
    classic->setHeaderLabelsExt({{QStringLiteral("Name"), true}, {QStringLiteral("Folder"), false},
        {QStringLiteral("Size"), true}, {QStringLiteral("Modified"), true}});
    classic->setColumnWidth(0, 150);
    classic->setColumnWidth(1, 170);
    classic->setColumnWidth(2, 90);
    classic->horizontalHeader()->setStretchLastSection(true);
    // The header made the clicked section active with the order it had; the
    // owner turns the order round, sorts and shows it.
    classic->listenerSortColumn += [classic, model, say](int column) {
        // Reads the order the active section already has and flips it. With the start state of
        // column 2 DOWN, a click on Size gives UP, so the sizes go ascending.
        const Sorting order = classic->header()->activeColumn().sorting == Sorting::UP ? Sorting::DOWN : Sorting::UP;
        classic->setSortColum(column, order);
        model->sort(column, order == Sorting::DOWN ? Qt::DescendingOrder : Qt::AscendingOrder);
        say(QStringLiteral("sorted by column %1, %2").arg(column).arg(order == Sorting::DOWN ? "down" : "up"));
    };
    // The model itself is sorted, so the row the view reports is also the model row whose name is
    // read here.
    classic->listenerSelectedRow += [model, say](int row) {
        say(QStringLiteral("selected row %1: %2").arg(row).arg(model->item(row, 0)->text()));
    };
    classic->listenerDoubleClicked += [say](const QModelIndex &i) {
        say(QStringLiteral("double click on %1, %2 (no editor)").arg(i.row()).arg(i.column()));
    };
    // The start state is set the same way the listener sets it, so the arrow and the data agree:
    // largest size first.
    classic->setSortColum(2, Sorting::DOWN);
    model->sort(2, Qt::DescendingOrder);

    auto *widget = root->add(new qel::XTableWidget(), false);
    widget->set_rows_columns(5, 3);
    widget->setStyle_black_white();
    widget->set_row_height_fixed(22);
    widget->stretchLastColum(true);
    const char *const heads[] = {"Program", "Extensions", "Command"};
    for (int c = 0; c < 3; ++c)
        widget->setHeader(c, QString::fromLatin1(heads[c]));
    const char *const rows[][3] = {{"Editor", "txt md", "editor %f"}, {"Viewer", "png jpg", "viewer %f"},
        {"Browser", "html", "browser %f"}, {"Archive", "zip tar", ""}, {"Terminal", "", "terminal"}};
    // Empty strings get no item, so the Archive command and the Terminal extensions stay empty
    // cells.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            if (*rows[r][c])
                widget->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
    widget->setMinimumHeight(150);
    // Matches the start value of `arrow` below, column 0 ascending.
    widget->set_sort_column(0, false);
    // Column and order of the arrow: a second click on a column turns it round.
    auto arrow = std::make_shared<std::pair<int, bool>>(0, false);
    widget->listenerSectionClicked += [widget, say, arrow](int column) {
        // The same column flips its order, and any other column starts ascending. From (0, false),
        // a click on 0 gives (0, true); a click on 2 then gives (2, false).
        const bool descending = column == arrow->first ? !arrow->second : false;
        *arrow = {column, descending};
        widget->set_sort_column(column, descending);
        say(QStringLiteral("table widget: arrow on column %1 (%2)").arg(column).arg(descending ? "down" : "up"));
    };
    widget->listenerCellClicked += [say](const qel::XTableWidget::RowCol &rc) {
        say(QStringLiteral("cell %1, %2").arg(rc.row).arg(rc.column));
    };
    // Added last so the status line sits below both tables.
    root->add(status, false);

    root->resize(640, 560);
    root->show();
    return kernel.exec();
}

const qel::TestGuiContextAdder tablesContext(tables, QStringLiteral("vistra.tables"),
    QStringLiteral("classic table of 1 000 rows sorted through its header, table widget with arrows"));

} // namespace
