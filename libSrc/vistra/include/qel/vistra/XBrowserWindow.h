#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

class QWidget;

namespace qel {

// The help browser window.
class VISTRA_EXPORT XBrowserWindow
{
public:
    enum BUTTONS_CONFIG : int {
        BUTTONS_NONE = 0,
    };
    static void setClickOnAboutArea(bool on);
    // A start page that does not begin with ":" is refused (null).
    static QWidget *showHelp(QWidget *parent, const QString &startPage, const QString &homePage, const QString &title,
        BUTTONS_CONFIG buttons, bool visible);
};

} // namespace qel
