#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XRulerListModel.h"

#include <QPointer>

#include <memory>

namespace qel {

// A narrow list of line numbers beside a list view that follows the list's
// vertical scrolling. The owner calls checkWidth when the list's row count or
// font changes. No focus, no selection, no wheel.
//
// Coupled to a list, the ruler's view holds only the lines in sight, from the
// list's top row on, so that a list of millions of rows is not laid out twice.
// Without a list it shows every line.
class VISTRA_EXPORT XRuler : public XListView
{
    Q_OBJECT
public:
    explicit XRuler(QWidget *parent = nullptr);
    ~XRuler() override;

    // Couples the ruler to the list, once for its life.
    void setListView(XListView *lView);
    // Rows and font of the list; width of the widest grouped number.
    void checkWidth();

    int rowCount() const { return m_model.rowCount(); }
    void setRowCount(int count);
    void set_row_count_creator(XRulerListModel::RowText function);

    XListView *listView() const { return m_listView; }

protected:
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;

private:
    // Shows the lines from the list's top row on, as many as the ruler's height holds.
    void followList();

    XRulerListModel m_model;
    std::unique_ptr<class RulerWindowModel> m_window;
    // Pixels of the top row hidden above the list's viewport.
    int m_hiddenPixels = 0;
    // Watched, so a list deleted first leaves no dangling pointer.
    QPointer<XListView> m_listView;
    bool m_coupled = false;
};

} // namespace qel
