#pragma once

#include "qel/vistra/VistraExport.h"

#include <QScrollArea>

namespace qel {

class XPanelTypeEditors;

// A scroll area around one vertical editor form that is always exactly as
// large as its rows. The scroll area owns the form. GUI thread only.
class VISTRA_EXPORT XScrollEditorPanel : public QScrollArea
{
public:
    explicit XScrollEditorPanel(QWidget *parent = nullptr);
    ~XScrollEditorPanel() override;

    XPanelTypeEditors *getPanelEditor() const { return form; }
    // Fixes the form's width.
    void adaptWidth(int width);
    // Fixes the form's height.
    void adaptHeight(int height);
    // Scrolls to the bottom of the rows (50-pixel margins).
    void ensureLastWidgetIsVisible();

private:
    XPanelTypeEditors *form;
};

} // namespace qel
