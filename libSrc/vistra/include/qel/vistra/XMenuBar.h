#pragma once

#include "qel/vistra/VistraExport.h"

#include <QMenuBar>
#include <QString>

namespace qel {

class XMenu;

// Qt's menu bar with a factory for framework menus.
class VISTRA_EXPORT XMenuBar : public QMenuBar
{
public:
    XMenuBar();
    explicit XMenuBar(QWidget *parent);

    XMenu *createMenu(const QString &title);
};

} // namespace qel
