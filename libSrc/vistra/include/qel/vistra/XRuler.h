#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XRulerListModel.h"

#include <QPointer>

namespace qel {

// A narrow list of line numbers beside a list view that follows the list's
// vertical scrolling. The owner calls checkWidth when the list's row count or
// font changes. No focus, no selection, no wheel.
class VISTRA_EXPORT XRuler : public XListView
{
    Q_OBJECT
public:
    explicit XRuler(QWidget *parent = nullptr);

    // Couples the ruler to the list, once for its life.
    void setListView(XListView *lView);
    // Rows and font of the list; width of the widest grouped number.
    void checkWidth();

    int rowCount() const { return m_model.rowCount(); }
    void setRowCount(int count) { m_model.setRowCount(count); }
    void set_row_count_creator(XRulerListModel::RowText function) { m_model.set_row_count_creator(std::move(function)); }

    XListView *listView() const { return m_listView; }

protected:
    void wheelEvent(QWheelEvent *e) override;

private:
    XRulerListModel m_model;
    // Watched, so a list deleted first leaves no dangling pointer.
    QPointer<XListView> m_listView;
    bool m_coupled = false;
};

} // namespace qel
