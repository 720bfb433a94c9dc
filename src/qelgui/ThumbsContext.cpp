// vistra.thumbs: the thumbnails of a folder in a scrolling grid of tiles.
//   --dir PATH   the folder (default: the home folder)
//   --size N     the tile width and height in pixels (default 128)
// The folder is listed on the pool; the tiles are made in parts from the event
// loop, those in view first. Each tile shows its placeholder until it has been
// visible when the view settled (500 ms after scrolling, 50 ms after a resize),
// and then loads on the pool.

#include "qel/TestContextAdder.h"
#include "qel/XLivenessToken.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <memory>

namespace {

// Starts the loading step of every visible tile that has not been loaded.
void loadVisible(qel::XVScrollPanel *scroll)
{
    for (QWidget *w : scroll->get_visible_components()) {
        auto *thumb = dynamic_cast<qel::XThumb *>(w);
        if (thumb && thumb->is_ini())
            qel::XThreadPool::start_function_global(thumb->create_work());
    }
}

int thumbs(qel::KernelGUI &kernel)
{
    const QString dir = QDir(kernel.getString(QStringLiteral("dir"), QDir::homePath())).absolutePath();
    const int size = qBound(16, kernel.getInt(QStringLiteral("size"), 128), 1024);

    auto *window = new qel::XTestWindow(kernel);
    window->setDeleteOnClose(true);
    window->setTestTitleArgument(QStringLiteral("- thumbnails of ") + dir);
    qel::XMainPanel *content = window->createContentPanel(true);
    auto *scroll = content->add(new qel::XVScrollPanel, true);
    scroll->panelChildren()->set_flow_layout();
    scroll->setBetweenEvents(500);
    auto *status = content->add(new qel::XLabel(QStringLiteral("listing ") + dir));
    scroll->listenerViewChanged += [scroll]() { loadVisible(scroll); };

    // The listing's hand-over is dropped when the window is gone by then.
    auto token = std::make_shared<qel::XLivenessToken>();
    window->listenerClosed += [token]() { token->kill(); };
    // The tiles in view come at once, the others in parts between which the
    // window answers; the first tiles start loading as soon as they are laid out.
    std::function<void(QFileInfoList)> fill = [scroll, status, size, dir](const QFileInfoList &entries) {
        status->setText(QStringLiteral("%1 entries in %2").arg(entries.size()).arg(dir));
        scroll->add_in_parts(std::size_t(entries.size()), [entries, size](std::size_t i) -> QWidget * {
            const QFileInfo &info = entries.at(int(i));
            auto *thumb = new qel::XThumb;
            thumb->set_file(info.absoluteFilePath(), QSize(size, size));
            thumb->setToolTip(info.fileName());
            thumb->listenerLoaded += [thumb]() { thumb->update(); };
            return thumb;
        });
        const QPointer<qel::XPanel> alive(scroll);
        qel::XTools::run_in_gui_thread(
            [alive]() {
                if (alive)
                    loadVisible(static_cast<qel::XVScrollPanel *>(alive.data()));
            },
            50);
    };
    qel::XThreadPool::start_function_global([dir, token, fill]() {
        const QFileInfoList entries = QDir(dir).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
        qel::XTools::run_in_gui_thread(token->guard([fill, entries]() { fill(entries); }));
    });

    window->setBounds(100, 100, 5 * (size + 12) + 40, 3 * (size + 12) + 60);
    window->show();
    const int code = kernel.exec();
    token->kill();
    // Steps not started are dropped; running ones end before the process does.
    QThreadPool::globalInstance()->clear();
    qel::XThreadPool::wait_for_all(30000);
    return code;
}

const qel::TestGuiContextAdder thumbsContext(thumbs, QStringLiteral("vistra.thumbs"),
    QStringLiteral("thumbnails of --dir PATH (default home) at --size N pixels (default 128)"));

} // namespace
