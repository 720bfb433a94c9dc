#include "qel/vistra/XScrollEditorPanel.h"

#include "qel/vistra/XPanelTypeEditors.h"

#include <QLayout>

namespace qel {

XScrollEditorPanel::XScrollEditorPanel(QWidget *parent) : QScrollArea(parent), form(new XPanelTypeEditors(true))
{
    setWidget(form);
    // The rows keep their own heights at the top; the form's fixed height has room to spare.
    form->layout()->setAlignment(Qt::AlignTop);
    XPanelTypeEditors *inner = form;
    form->listenerChanged += [inner]() { inner->adaptMinimumMaximumSize(); };
}

XScrollEditorPanel::~XScrollEditorPanel() = default;

void XScrollEditorPanel::adaptWidth(int width)
{
    form->setMinimumWidth(width);
    form->setMaximumWidth(width);
}

void XScrollEditorPanel::adaptHeight(int height)
{
    form->setMinimumHeight(height);
    form->setMaximumHeight(height);
}

void XScrollEditorPanel::ensureLastWidgetIsVisible()
{
    if (form->countChildren() == 0)
        return;
    ensureVisible(0, form->sizeOfVerticalContents().height() - 1, 50, 50);
}

} // namespace qel
