#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMenu.h"

#include <QColor>
#include <QString>

#include <functional>

namespace qel {

class XMenuBar;

// A sub-menu of Qt's seventeen global colours (black to dark yellow), each a
// swatch with its name; a click reports the colour through listenerColor.
class VISTRA_EXPORT XColorMenu : public XMenu
{
public:
    explicit XColorMenu(const QString &title);
    ~XColorMenu() override;

    // Added as the last entry of the menu and deleted after the current
    // event-loop pass (a context menu is built, run and dropped). A click
    // closes both menus, then fires listenerColor. The colour takes no part.
    static XColorMenu *createColorMenu(XMenu *menu, const QString &title, const QColor &colour);
    // Added to the bar and owned by it.
    static XColorMenu *createColorMenu(XMenuBar *bar, const QString &title, const QColor &colour);

    XEventListener<std::function<void(const QColor &)>> listenerColor;
};

} // namespace qel
