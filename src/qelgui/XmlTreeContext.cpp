// vistra.xmltree: the XML preview on --file PATH (default: a small library
// document written to a temporary folder). The root is unfolded, one shelf
// too, and one book is selected; the status line shows every selection.
// A file above 3 000 000 bytes shows the progress page while it is parsed.
//   ./run.sh vistra.xmltree [--file PATH] [--QELSTYLE dark]

#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewXml.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTestWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

const char FIXTURE[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Library name="city" opened="1911">
  <Shelf name="history" floor="1">
    <Book name="Rivers" year="1954">How rivers shaped the towns</Book>
    <Book name="Bridges" year="1988"><Chapter name="Stone"/><Chapter name="Iron"/></Book>
  </Shelf>
  <Shelf name="poetry" floor="2">
    <Book name="Rain" enabled="false"/>
    <Book name="Snow" visible="false"/>
  </Shelf>
  <Desk name="front">Ask here &amp; sign in</Desk>
  <Catalog entries="3"><Card/><Card/><Card/></Catalog>
</Library>
)";

int xmlTree(qel::KernelGUI &kernel)
{
    QTemporaryDir folder;
    QString path = kernel.getString(QStringLiteral("file"), QString());
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("library.xml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(FIXTURE) != qint64(sizeof(FIXTURE) - 1))
            return 1;
    }

    auto *window = new qel::XTestWindow(kernel);
    window->setDeleteOnClose(true);
    window->setTestTitleArgument(QStringLiteral("- XML preview of ") + QFileInfo(path).fileName());
    qel::XMainPanel *content = window->createContentPanel(true);

    // Lives until the event loop ends; the window's widgets may go first.
    auto preview = std::make_unique<qel::PreviewXml>();
    preview->ini();
    content->add(preview->widget_preview(), true);
    auto *status = content->add(new qel::XLabel(QStringLiteral("Selection 0 Nodes {}")));
    qel::XMLTreeComponent &tree = preview->get_XMLTree();
    tree.listener_selection += [status](const qel::XNodeSelectionEvent &e) {
        status->setText(qel::xNodeSelectionAsString(e));
    };

    window->setBounds(100, 100, 720, 420);
    window->show();
    if (!preview->open_file(QFileInfo(path)))
        status->setText(QStringLiteral("cannot show ") + path);
    if (const qel::XNode *root = tree.rootNode()) {
        auto *document = const_cast<qel::XNode *>(root);
        if (qel::XNode *shelf = document->query(QStringLiteral("Shelf@poetry"))) {
            tree.expand(shelf, true);
            tree.select(document->query(QStringLiteral("Shelf@poetry/Book@Rain")), true, true);
        }
    }
    return kernel.exec();
}

const qel::TestGuiContextAdder xmlTreeContext(xmlTree, QStringLiteral("vistra.xmltree"),
    QStringLiteral("the XML preview on --file PATH (default: a small document), selections in the status line"));

} // namespace
