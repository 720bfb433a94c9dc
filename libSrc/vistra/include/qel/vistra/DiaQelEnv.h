#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

class QWidget;

namespace qel {

// The environment viewer. This build shows a plain information box listing
// the names of the process's environment variables, sorted; the framework's
// own viewer replaces it.
class VISTRA_EXPORT DiaQelEnv
{
public:
    static void show(QWidget *parent);
    // The box text: one variable name per line, sorted by name.
    static QString namesText();
};

} // namespace qel
