// vistra.files: the folder tree on --dir PATH (default: the home folder) with
// size and date columns; the selected and the hovered file show in a status
// line, a right click or the Menu key offers "Show in file manager" and "Open".
// vistra.env: the environment window. vistra.about: the about box with its
// "Show env" button.

#include "qel/TestContextAdder.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString describe(const QString &what, const QFileInfo &info)
{
    return QStringLiteral("%1: %2").arg(what, QDir::toNativeSeparators(info.absoluteFilePath()));
}

int files(qel::KernelGUI &kernel)
{
    const QString dir = QDir(kernel.getString(QStringLiteral("dir"), QDir::homePath())).absolutePath();
    auto *window = new qel::XTestWindow(kernel);
    window->setDeleteOnClose(true);
    window->setTestTitleArgument(QStringLiteral("- folder tree on ") + dir);
    qel::XMainPanel *content = window->createContentPanel(true);
    auto *tree = content->add(new qel::XTreeViewFiles, true);
    tree->setSortingEnabled(true);
    tree->showHeaderDetails(true);
    auto *selected = content->add(new qel::XLabel(QStringLiteral("selected: -")));
    auto *hovered = content->add(new qel::XLabel(QStringLiteral("hovered: -")));

    qel::XNode *node = window->getNodeTest();
    if (node)
        tree->restoreStates(node);
    window->listenerClosed += [tree, node] {
        if (node)
            tree->saveStates(node);
    };
    tree->listenerSelectedFile += [selected](const QFileInfo &info) { selected->setText(describe("selected", info)); };
    tree->listenerHoverFile += [hovered](const QFileInfo &info) { hovered->setText(describe("hovered", info)); };
    tree->listenerDoubleClickedFile += [](const QFileInfo &info) {
        if (info.isFile())
            qel::XTools::open_file_with_default_program(info);
    };
    tree->listenerContextMenuFile += [tree](const QFileInfo &info) {
        qel::XMenu menu(tree);
        qel::XAction *show = menu.createAction(QStringLiteral("Show in file manager"));
        qel::XAction *open = menu.createAction(QStringLiteral("Open"));
        // At the pointer, or under the current row when the Menu key asked.
        QAction *chosen = qel::XNestedLoop::exec(menu, tree->contextMenuPos());
        if (chosen == show)
            qel::XTools::showFolderInFileManager(info.absoluteFilePath());
        else if (chosen == open)
            qel::XTools::open_file_with_default_program(info);
    };

    window->setBounds(100, 100, 760, 560);
    window->show();
    tree->selectFile(dir, true);
    return kernel.exec();
}

int env(qel::KernelGUI &)
{
    qel::XTools::showEnv(nullptr, QStringLiteral("Qelvane Environment"));
    return 0;
}

int about(qel::KernelGUI &)
{
    qel::XTools::showAboutQel(nullptr, QStringLiteral("About vistra"),
        QStringLiteral("vistra, the GUI framework of sorvik.\nShow env lists the environment of this process."),
        QStringLiteral(":/res/icons/qv_64x64.png"), true);
    return 0;
}

const qel::TestGuiContextAdder filesContext(files, QStringLiteral("vistra.files"),
    QStringLiteral("the folder tree on --dir PATH (default home)"));
const qel::TestGuiContextAdder envContext(env, QStringLiteral("vistra.env"), QStringLiteral("the environment window"));
const qel::TestGuiContextAdder aboutContext(about, QStringLiteral("vistra.about"),
    QStringLiteral("the about box with its environment button"));

} // namespace
