/*
 * Builds a main window for test programs and measures how long it takes to appear. Both
 * constructors open a timing slot and then call _baseConstruction. _baseConstruction hooks the
 * first-shown event so that it closes the slot with an "appeared" message and marks the slot as
 * GUI. The KernelGUI constructor also runs setTestingStandard. That call sets the title from the
 * command, creates a test config node, sets the help pages and remaps keys.
 */
#include "qel/vistra/XTestWindow.h"

#include "qel/Logger.h"
#include "qel/XTimeSlot_Impl.h"
#include "qel/XTimeStats.h"
#include "qel/vistra/DiaAbout.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XTools.h"

namespace qel {

namespace {
const QString kSlotName = QStringLiteral("XMainWindow::XTestWindow");
} // namespace

XTestWindow::XTestWindow(KernelGUI &gui)
    : XMainWindow(nullptr, Qt::WindowFlags())
{
    if (XTools::isDebug())
        logDebug("XTestWindow::XTestWindow");
    // A node is created, and window and test names are left empty. Escape closes the window. The
    // slot starts only after this setup, so the setup time is not counted in it.
    setTestingStandard(gui, true, QString(), true, QString());
    m_slot = XTimeStats::start_slot(kSlotName);
    _baseConstruction();
}

XTestWindow::XTestWindow(QWidget *parent, Qt::WindowFlags flags)
    : XMainWindow(parent, flags)
{
    if (XTools::isDebug())
        logDebug("XTestWindow::XTestWindow");
    m_slot = XTimeStats::start_slot(kSlotName);
    _baseConstruction();
}

XTestWindow::~XTestWindow()
{
    if (XTools::isDebug())
        detail::logAt(LOG_LEVEL_DESTRUCT, 0, "XTestWindow::~XTestWindow");
}

void XTestWindow::_baseConstruction()
{
    listenerFirstShown += [this](std::uint64_t) {
        // Skips the timing when no slot is held.
        if (!m_slot)
            return;
        m_slot->setMessageEnd(QStringLiteral("appeared"));
        m_slot->setType_GUI();
    };
}

void XTestWindow::setTestingStandard(
    KernelGUI &gui, bool createNode, const QString &windowName, bool escapeCloses, const QString &testName)
{
    if (XTools::isDebug())
        logDebug("XTestWindow::setTestingStandard");
    if (escapeCloses)
        setCloseOnKeyEscape();
    setWindowTitle(gui.getCommand());
    if (createNode) {
        // The test node is kept in m_nodeTest, and the window's config node is created under it
        // with the given window name.
        m_nodeTest = gui.getCreateNodeTest(testName);
        getCreateNodeConfigWin(m_nodeTest, QStringLiteral("Window"), windowName);
    }
    setHtmlHelpPage(QStringLiteral(":res/html/index.html"), QStringLiteral(":/res/html/index.html"));
    remapActionKeys();
}

void XTestWindow::setTestTitleArgument(const QString &argument)
{
    // Uses the global kernel's command, not the KernelGUI given at construction. For example,
    // command "demo" and argument "x" give the title "demo x".
    setWindowTitle(Kernel::kernel()->getCommand() + QLatin1Char(' ') + argument);
}

void XTestWindow::aboutProgram()
{
    DiaAbout::atomicFlagCloseButton.store(true);
    XBrowserWindow::showHelp(this, QStringLiteral(":/html/about.html"), QStringLiteral(":/html/index.html"),
        QStringLiteral("About"), static_cast<XBrowserWindow::BUTTONS_CONFIG>(1), true);
}

QString XTestWindow::qelType() const
{
    return QStringLiteral("XTestWindow");
}

} // namespace qel
