#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XStringListModel.h"

namespace qel {

// The list view over an XStringListModel. Rows share one height unless words
// wrap, so a list of millions of rows measures one item.
class VISTRA_EXPORT XStringListView : public XListView
{
    Q_OBJECT
public:
    explicit XStringListView(QWidget *parent = nullptr);

    // deleteOld: the model the view had is deleted (after the new one is set).
    virtual void setModelStringList(XStringListModel *model, bool deleteOld);

    XStringListModel *modelStringList();
    const XStringListModel *modelStringList() const;

    void setItemsWrap(bool wrap);
    bool isItemsWrap() const { return wordWrap(); }
    // Repaints the viewport at once.
    void re_paint();

protected:
    void setModel(QAbstractItemModel *model) override { QAbstractItemView::setModel(model); }
    void setUniformItemSizes(bool on) { QListView::setUniformItemSizes(on); }
    void setWordWrap(bool on) { QListView::setWordWrap(on); }
};

} // namespace qel
