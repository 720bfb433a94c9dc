/*
 * Holds the history texts by value for Qt item views and paints rows from a palette kept inside
 * the model. That palette starts as a copy of the application's and is replaced only by
 * setPalette. hist_at and set_hist_at log a row outside the list; swap and remove_row drop it
 * silently. Each change resets the whole model.
 */
#include "win/ListModelHistory.h"

#include "qel/Logger.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>

#include <utility>

namespace sorvik {

ListModelHistory::ListModelHistory(std::vector<QString> texts, QObject *parent)
    : QAbstractListModel(parent)
    , m_texts(std::move(texts))
    , m_palette(QApplication::palette())
{
}

ListModelHistory::~ListModelHistory() = default;

int ListModelHistory::rowCount(const QModelIndex &) const { return int(m_texts.size()); }

QVariant ListModelHistory::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isRow(index.row()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return m_texts[std::size_t(index.row())];
    case Qt::BackgroundRole:
        // There is no dark-style check here: rows 0, 2, 4 always get the stored palette's
        // AlternateBase and rows 1, 3 its Base.
        return m_palette.brush(index.row() % 2 == 0 ? QPalette::AlternateBase : QPalette::Base);
    default: return QVariant();
    }
}

QString ListModelHistory::hist_at(int row) const
{
    if (!isRow(row)) {
        // Logs the row and the list size, then answers with an empty text instead of reading
        // outside the vector.
        qel::logError("ListModelHistory::hist_at, row:$, range problems 0...$", row, m_texts.size());
        return QString();
    }
    return m_texts[std::size_t(row)];
}

void ListModelHistory::set_hist_at(int row, const QString &text)
{
    if (!isRow(row)) {
        qel::logError("ListModelHistory::set_hist_at, row:$, range problems 0...$", row, m_texts.size());
        return;
    }
    beginResetModel();
    m_texts[std::size_t(row)] = text;
    endResetModel();
}

void ListModelHistory::swap(int a, int b)
{
    if (!isRow(a) || !isRow(b) || a == b)
        return;
    beginResetModel();
    std::swap(m_texts[std::size_t(a)], m_texts[std::size_t(b)]);
    endResetModel();
}

void ListModelHistory::remove_row(int row)
{
    if (!isRow(row))
        return;
    beginResetModel();
    m_texts.erase(m_texts.begin() + row);
    endResetModel();
}

void ListModelHistory::clear_all()
{
    beginResetModel();
    m_texts.clear();
    endResetModel();
}

} // namespace sorvik
