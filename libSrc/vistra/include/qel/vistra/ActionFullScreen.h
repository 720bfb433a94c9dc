#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

#include <QPointer>

class QKeySequence;

namespace qel {

// Toggles full screen: through the framework window that holds the widget (so
// its listeners hear of it), or on the widget itself.
class VISTRA_EXPORT ActionFullScreen : public XAction
{
public:
    ActionFullScreen(QWidget *widget, const QKeySequence &key);
    void doAction() override;

private:
    QPointer<QWidget> m_widget;
};

} // namespace qel
