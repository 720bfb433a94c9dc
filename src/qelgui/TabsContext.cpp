// vistra.tabs: a window of a splitter with two panels whose divider comes back
// at the next start, a tab widget of three panel pages, and a status bar with
// a coloured line and a timed message sent from a worker thread.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XStatusBar.h"
#include "qel/vistra/XTabWidget.h"

#include <QTimer>

#include <thread>

namespace {

int tabs(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.tabs"));
    root->setMargins(0, 0, 0, 0);
    auto *bar = new qel::XStatusBar();
    bar->set_line(QColor(0x3d, 0xae, 0xe9), 2);

    auto *splitter = root->add(new qel::XSplitter(true), true);
    qel::XPanel *left = splitter->createPanelVertical();
    left->add(new qel::XLabel(QStringLiteral("Left panel: drag the divider,\nit is where you left it next time.")), false);
    left->add(new QWidget(), true);

    auto *pages = new qel::XTabWidget();
    pages->set_args(qel::GROWABLE);
    splitter->add_widget(pages);
    qel::XPanel *first = pages->createPanel(QStringLiteral("Search"), Qt::Vertical);
    first->add(new qel::XLabel(QStringLiteral("First page: the buttons move round the tabs.")), false);
    auto *row = first->add(new qel::XPanel(Qt::Horizontal), false);
    auto *prev = row->add(new qel::XButton(QStringLiteral("Previous tab")), false);
    auto *next = row->add(new qel::XButton(QStringLiteral("Next tab")), false);
    *prev += [pages] { pages->prevTab(); };
    *next += [pages] { pages->nextTab(); };
    first->add(new QWidget(), true);
    const QString icon = qel::KernelGUI::isQelStyleDark() ? QStringLiteral(":/res/icons/dark/arrow-down.png")
                                                          : QStringLiteral(":/res/icons/arrow-down.png");
    pages->createIconPanel(icon, QStringLiteral("Results"), Qt::Vertical)
        ->add(new qel::XLabel(QStringLiteral("Second page, with an icon on its tab.")), false);
    pages->createPanel(QStringLiteral("Preview"), Qt::Vertical)
        ->add(new qel::XLabel(QStringLiteral("Third page.")), false);
    pages->listenerCurrentPanel += [bar, pages](qel::XPanel *panel) {
        bar->setString(QStringLiteral("page %1: '%2'").arg(pages->indexFromPanel(panel)).arg(pages->tabText(pages->indexFromPanel(panel))));
    };
    root->add(bar, false);

    // The divider's place lives in the context's configuration node, which
    // the runtime saves at the end of the run.
    qel::XNode *node = kernel.getCreateNodeTest();
    splitter->setSizes({220, 420});
    splitter->nodeToState(node, QStringLiteral("splitter"));
    splitter->listenerMoved += [splitter, node, bar](int pos, int) {
        splitter->stateToNode(node, QStringLiteral("splitter"));
        bar->setString(QStringLiteral("divider at %1, saved").arg(pos));
    };

    bar->setString(QStringLiteral("ready"));
    // The worker only posts, so joining it at once costs the GUI thread nothing
    // and the status bar outlives it.
    QTimer::singleShot(400, bar, [bar] {
        std::thread worker([bar] { bar->setDurationString(4000, QStringLiteral("a timed message from a worker thread")); });
        worker.join();
    });

    root->resize(660, 360);
    root->show();
    return kernel.exec();
}

const qel::TestGuiContextAdder tabsContext(tabs, QStringLiteral("vistra.tabs"),
    QStringLiteral("splitter with a remembered divider, tab pages as panels, status bar with a timed message"));

} // namespace
