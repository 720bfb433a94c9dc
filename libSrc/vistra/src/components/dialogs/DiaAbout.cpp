/*
 * A modal box that shows an HTML page from resources in a browser that opens no links and replaces
 * variables in the text. An optional centred label row sits above the page, and an OK row is added
 * when atomicFlagCloseButton is set. show builds the box on the stack and blocks in exec until it
 * is closed.
 */
#include "qel/vistra/DiaAbout.h"

#include "DialogOkRow.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"

#include <QTimer>

namespace qel {

DiaAbout::DiaAbout(QWidget *parent, const QString &label) : XDialog(parent)
{
    // Qt::Dialog keeps the box a window of its own when it has a parent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_panel = createContentPanel(true);
    m_browser = m_panel->createBrowser(true);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setReplaceVar(&XBrowser::standardVariableReplacement);
    m_panel->setMargins(0, 0, 0, 0);
    m_panel->setSpacing(0);
    m_browser->setDocMargin(0);
    if (!label.isEmpty()) {
        XPanel *row = m_panel->createPanelHorizontal(false);
        row->createSpacer();
        row->createLabel(label);
        row->createSpacer();
        if (!KernelGUI::isQelStyleDark())
            m_panel->createLineHorizontal(1, Qt::darkGreen);
    }
    if (atomicFlagCloseButton.load())
        dialogs::addOkRow(*this, m_panel);
}

void DiaAbout::show(QWidget *parent, const QString &page, const QString &title, const QString &label)
{
    // Lives only for the call; exec blocks until the box is closed.
    DiaAbout box(parent, label);
    box.setTitle(title);
    box.m_browser->setResourceHTML(page, true);
    box.setMinimumSize(500, 680);
    box.exec();
}

} // namespace qel
