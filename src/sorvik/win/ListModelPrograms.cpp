/*
 * Keeps the program records as owned XApp objects. from_tree fills them from the tree's programs
 * array, and to_tree writes them back in row order, both copying through the supporter given to
 * the constructor. Views read only each record's name and a striped background. Inserts, deletions
 * and swaps end in refresh, an empty reset that makes views reread everything, while set_app_at
 * signals only its own row. New and copied records draw again or count up until hasName finds no
 * record with that name.
 */
#include "win/ListModelPrograms.h"

#include "data/XAppManager.h"
#include "data/XType_App.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XTree.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>

#include <utility>

namespace sorvik {

ListModelPrograms::ListModelPrograms(const qel::XTree &tree, const XType_App &supporter)
    : m_supporter(supporter)
{
    // No view can be attached yet, so the fill needs no refresh here.
    from_tree(tree);
}

ListModelPrograms::~ListModelPrograms() = default;

int ListModelPrograms::rowCount(const QModelIndex &) const { return size(); }

QVariant ListModelPrograms::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inRange(index.row()))
        return QVariant();
    const int row = index.row();
    if (role == Qt::DisplayRole)
        return m_apps[std::size_t(row)]->get_name(false);
    if (role == Qt::BackgroundRole && !qel::XTools::isQelStyleDark()) {
        const QPalette palette = QApplication::palette();
        // Even rows take the current colour group's AlternateBase and odd rows its Base; in the
        // dark style no brush is returned.
        return palette.brush(palette.currentColorGroup(), row % 2 == 0 ? QPalette::AlternateBase : QPalette::Base);
    }
    return QVariant();
}

XApp ListModelPrograms::app_at(int row) const
{
    if (!inRange(row)) {
        qel::logError("ListModelPrograms::app_at, row:$, range problems 0...$", row, size());
        // Callers always get a record back, here one built empty.
        return XApp(XApp::Empty{});
    }
    return XApp(*m_apps[std::size_t(row)]);
}

void ListModelPrograms::set_app_at(int row, const XApp &app)
{
    if (!inRange(row)) {
        qel::logError("ListModelPrograms::set_app_at, row:$, range problems 0...$", row, size());
        return;
    }
    // Assigns into the record already owned, so the vector keeps the same pointer. Only that one
    // row's dataChanged is sent, without a reset.
    m_apps[std::size_t(row)]->assign_from_tree(app);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

bool ListModelPrograms::hasName(const QString &name) const
{
    for (const auto &app : m_apps)
        if (app->is_name(name))
            return true;
    return false;
}

void ListModelPrograms::newApp(int row)
{
    qel::logDebug("ListModelPrograms::newApp, row:$", row);
    // Any row out of range, -1 or any row of an empty list included, inserts at the front. For an
    // empty list, begin() is also end().
    if (!inRange(row))
        row = 0;
    else
        qel::logDebug("ListModelPrograms::newApp, program:$", m_apps[std::size_t(row)]->get_name(false));
    auto app = std::make_unique<XApp>();
    // The generator starts alike in every run, so its names repeat those a
    // saved list may already hold.
    while (hasName(app->get_name(false)))
        app = std::make_unique<XApp>();
    app->show(0);
    m_apps.insert(m_apps.begin() + row, std::move(app));
    refresh();
}

void ListModelPrograms::copyApp(int row)
{
    if (!inRange(row))
        return;
    const XApp &source = *m_apps[std::size_t(row)];
    qel::logDebug("ListModelPrograms::copyApp, program:$", source.get_name(false));
    auto copy = std::make_unique<XApp>(source);
    QString name = source.get_name(false);
    // Counting reads the trailing digits as a number: a name of digits only
    // (or none) has no text to count behind, and a run too long for a number
    // would not count up. Such names get a separator to count behind.
    int start = name.size();
    // For "Edit12" the scan stops at 4, which leaves two digits, so no separator is added. For
    // "123" it reaches 0, so "_" is appended. A name ending in ten or more digits also gets "_".
    while (start > 0 && name.at(start - 1).isDigit())
        --start;
    if (start == 0 || name.size() - start > 9)
        name += QLatin1Char('_');
    // Repeats the counting until no record, the source included, holds the name.
    do
        name = qel::get_string_number(name, 3);
    while (hasName(name));
    copy->set_name(name);
    // The copy takes the source's row and pushes the source down by one.
    m_apps.insert(m_apps.begin() + row, std::move(copy));
    refresh();
}

void ListModelPrograms::delete_row(int row)
{
    qel::logDebug("ListModelPrograms::delete_row, row:$", row);
    if (!inRange(row)) {
        qel::logDebug("ListModelPrograms::delete_row, bounds ?");
        return;
    }
    // Erasing destroys the owned record; the rows after it move up by one.
    m_apps.erase(m_apps.begin() + row);
    refresh();
}

void ListModelPrograms::delete_all()
{
    qel::logDebug("ListModelPrograms::delete_all");
    m_apps.clear();
    refresh();
}

void ListModelPrograms::swap(int rowA, int rowB)
{
    if (!inRange(rowA) || !inRange(rowB) || rowA == rowB)
        return;
    qel::logDebug("ListModelPrograms::swap");
    // Only the owning pointers change places, so no record is copied.
    std::swap(m_apps[std::size_t(rowA)], m_apps[std::size_t(rowB)]);
    refresh();
}

void ListModelPrograms::refresh()
{
    beginResetModel();
    endResetModel();
}

void ListModelPrograms::from_tree(const qel::XTree &tree)
{
    // Clearing first makes a repeated call replace the rows rather than append to them.
    m_apps.clear();
    const qel::XTreeArray &array = tree.get_tree_array(XAppManager::key_programs);
    m_apps.reserve(array.size());
    for (std::uint64_t i = 0; i < array.size(); ++i) {
        // An element that is not an XTree still yields an empty record, so the row count always
        // equals the array size.
        const auto *element = dynamic_cast<const qel::XTree *>(array.elementObject(i));
        auto app = std::make_unique<XApp>(XApp::Empty{});
        if (element)
            element->copy(*app, m_supporter);
        m_apps.push_back(std::move(app));
    }
}

qel::XTree ListModelPrograms::to_tree() const
{
    qel::XTree tree;
    qel::XTreeArray &array = XType_App::createAppArray(tree[XAppManager::key_programs], m_apps.size());
    for (std::size_t i = 0; i < m_apps.size(); ++i)
        m_apps[i]->copy(*static_cast<XApp *>(array.elementObject(i)), m_supporter);
    tree.set_parent_recursive();
    return tree;
}

} // namespace sorvik
