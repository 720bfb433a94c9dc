#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

#include <functional>

class QWidget;

namespace qel {

// Runs the developer control dialog and applies it on OK: panel borders, log
// mask, event-filter debugging, toolbox debug flag, language, style and font
// scale, into the running process and the configuration; offers a restart
// when the style, the language or the font scale changed.
class VISTRA_EXPORT QelControl
{
public:
    static void showControl(QWidget *parent);

    // The texts of the two restart questions.
    static QString textStyleQuestion();
    static QString textFontQuestion(const QString &configPath);

    // Ends the running event loop with the code after a restart was asked
    // for: QCoreApplication::exit unless a test put its own loop's end here.
    static std::function<void(int)> &loopExit();
};

} // namespace qel
