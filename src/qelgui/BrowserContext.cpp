// vistra.browser: the HTML browser on the demo pages below ":/res/html/demo/",
// a list box of the pages shown (click one to go back to it) and a text edit;
// every listener writes what it received into the status line.
//   --page <resource>   the start page (default the demo's index page)
//   --link <link>       followed once the start page shows, as if clicked

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTextEdit.h"

#include <QSplitter>
#include <QThread>
#include <QUrl>

namespace {

int browser(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.browser"));
    auto *status = new qel::XLabel(QStringLiteral("Follow a link, click a shown page, or type and press Return."));
    status->setSunken();
    status->setMinimumHeight(28);
    auto say = [status](const QString &text) { status->setString(text); };

    auto *splitter = new QSplitter(Qt::Horizontal);
    auto *view = new qel::XBrowser();
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    splitter->addWidget(view);

    auto *side = new qel::XPanel(Qt::Vertical);
    side->add(new qel::XLabel(QStringLiteral("Pages shown")), false)->setFontBold();
    auto *pages = side->add(new qel::XListBox(), true);
    side->add(new qel::XLabel(QStringLiteral("Notes")), false)->setFontBold();
    auto *notes = side->add(new qel::XTextEdit(QStringLiteral("Type a note and press Return."),
                                QStringLiteral("a rich-text edit read as lines")),
        true);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    root->add(splitter, true);
    root->add(status, false);

    view->listenerPageShown += [pages](const QString &page) {
        pages->addStringItemThreadSafe(page);
        pages->setCurrentRow(pages->count() - 1);
    };
    view->listenerSurf += [say](const qel::XBrowser::SurfItem &s) {
        say(QStringLiteral("surf: '%1' -> '%2'").arg(s.previous, s.current));
    };
    pages->listenerClickedText += [view, say](const QString &page) {
        say(QStringLiteral("list box: '%1' clicked").arg(page));
        emit view->anchorClicked(QUrl(QStringLiteral("qrc") + page));
    };
    pages->listenerCurrentRow += [say](int row) { say(QStringLiteral("list box: current row %1").arg(row)); };
    notes->listenerReturn += [say](const QString &text) {
        say(QStringLiteral("text edit, Return with %1 line(s), last '%2'")
                .arg(text.count(QLatin1Char('\n')) + 1)
                .arg(text.section(QLatin1Char('\n'), -1)));
    };

    const QString start = kernel.getString(QStringLiteral("page"), QStringLiteral(":/res/html/demo/index.html"));
    view->setResourceHTML(start, true);
    pages->addStringItemThreadSafe(start);
    pages->setCurrentRow(0);
    // One text from a worker thread, to show the hand-over.
    QThread *worker = QThread::create([pages] { pages->addStringItemThreadSafe(QStringLiteral("(added by a worker)")); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    worker->wait();

    const QString link = kernel.getString(QStringLiteral("link"));
    if (!link.isEmpty())
        emit view->anchorClicked(QUrl(link));

    root->resize(900, 560);
    root->show();
    return kernel.exec();
}

const qel::TestGuiContextAdder browserContext(browser, QStringLiteral("vistra.browser"),
    QStringLiteral("HTML browser on compiled-in pages with a list box of the pages shown and a text edit"));

} // namespace
