#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

class QWidget;

namespace qel {

// Message boxes of the framework.
class VISTRA_EXPORT XBox
{
public:
    static void info(QWidget *parent, const QString &title, const QString &text);
    static void warn(QWidget *parent, const QString &title, const QString &text);
};

} // namespace qel
