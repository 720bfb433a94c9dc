#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

class QWidget;

namespace qel {

// The about box. This build shows a plain information box with the title and
// the page; the framework's own about dialog replaces it.
class VISTRA_EXPORT DiaAbout
{
public:
    static void show(QWidget *parent, const QString &page, const QString &title, const QString &label);

    // New about boxes get an OK button while this is set.
    static XAtomic<bool> atomicFlagCloseButton;
};

} // namespace qel
