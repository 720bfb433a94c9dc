#pragma once

#include <QAbstractListModel>
#include <QPalette>
#include <QString>

#include <vector>

namespace sorvik {

// The history editor's texts, one row each; rows alternate their background
// in the light and the dark style alike, in the colours of the view that
// shows them (the application's until a view hands its palette over).
// GUI thread only.
class ListModelHistory : public QAbstractListModel
{
public:
    explicit ListModelHistory(std::vector<QString> texts, QObject *parent = nullptr);
    ~ListModelHistory() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The brushes of the rows: the view's palette, which carries the dark
    // style's colours where the application's palette does not.
    void setPalette(const QPalette &palette) { m_palette = palette; }

    bool isRow(int row) const { return row >= 0 && std::size_t(row) < m_texts.size(); }
    const std::vector<QString> &texts() const { return m_texts; }
    // An empty text with an ERROR line for a row outside the model.
    QString hist_at(int row) const;
    // Resets the model; a row outside it is logged and changes nothing.
    void set_hist_at(int row, const QString &text);
    // Each change below resets the model; rows outside it change nothing.
    void swap(int a, int b);
    void remove_row(int row);
    void clear_all();

private:
    std::vector<QString> m_texts;
    QPalette m_palette;
};

} // namespace sorvik
