#pragma once

#include "qel/vistra/VistraExport.h"

class QWidget;

namespace qel {

// A container the generic factory templates add a freshly made widget to.
class VISTRA_EXPORT AbstractWidgetContainer
{
public:
    virtual ~AbstractWidgetContainer();

protected:
    virtual QWidget *add_widget(QWidget *widget) = 0;
};

} // namespace qel
