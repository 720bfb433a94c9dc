#pragma once

#include "qel/XTimeSlot.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMainWindow.h"

namespace qel {

class KernelGUI;
class XNode;

// A main window with a ready set-up for test, demonstration and small
// programs: Escape closes it, its title is the running command, its node
// lives below the context's test node, keys come from the configuration.
// The statistics record how long it took to appear.
class VISTRA_EXPORT XTestWindow : public XMainWindow
{
public:
    // The window of the running context, with the standard set-up.
    explicit XTestWindow(KernelGUI &gui);
    explicit XTestWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XTestWindow() override;

    virtual void setTestingStandard(
        KernelGUI &gui, bool createNode, const QString &windowName, bool escapeCloses, const QString &testName);
    // The title becomes the running command, a blank and the argument.
    virtual void setTestTitleArgument(const QString &argument);
    XNode *getNodeTest() const { return m_nodeTest; }

    void aboutProgram() override;
    QString qelType() const override;

protected:
    void _baseConstruction();

private:
    XNode *m_nodeTest = nullptr;
    XTimeSlot m_slot;
};

} // namespace qel
