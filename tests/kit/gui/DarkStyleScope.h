#pragma once

#include "qel/vistra/KernelGUI.h"

#include <QApplication>

namespace kit {

// The framework's dark style for the life of the object, then the standard style again.
class DarkStyleScope
{
public:
    DarkStyleScope()
    {
        qputenv("QELSTYLE", "dark");
        qel::KernelGUI::kernelGui()->setupQelStyle();
    }
    ~DarkStyleScope()
    {
        qunsetenv("QELSTYLE");
        qel::KernelGUI::kernelGui()->setupQelStyle();
        qApp->setStyleSheet(QString());
    }
    DarkStyleScope(const DarkStyleScope &) = delete;
    DarkStyleScope &operator=(const DarkStyleScope &) = delete;
};

} // namespace kit
