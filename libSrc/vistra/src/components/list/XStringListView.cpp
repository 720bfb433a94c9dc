#include "qel/vistra/XStringListView.h"

#include "qel/XError.h"

namespace qel {

XStringListView::XStringListView(QWidget *parent) : XListView(parent)
{
    setUniformItemSizes(true);
    setWordWrap(false);
}

void XStringListView::setModelStringList(XStringListModel *model, bool deleteOld)
{
    QAbstractItemModel *old = QListView::model();
    setModel(model);
    // The same model handed again is kept: deleting it would leave the view a dangling model.
    if (deleteOld && old && old != model)
        delete old;
}

XStringListModel *XStringListView::modelStringList() { return qobject_cast<XStringListModel *>(model()); }

const XStringListModel *XStringListView::modelStringList() const
{
    return qobject_cast<const XStringListModel *>(model());
}

void XStringListView::setItemsWrap(bool wrap)
{
    setWordWrap(wrap);
    setUniformItemSizes(!wrap);
}

void XStringListView::re_paint()
{
    QWidget *port = viewport();
    QEL_CHECK_NULL(port);
    port->repaint();
}

} // namespace qel
