// vistra.xmleditor: the typed XML editor on a compiled-in type description (a
// small library: shelves hold books, books hold chapters) and a sample
// document; the status line follows the undo stack.
//   ./run.sh vistra.xmleditor [--file PATH] [--menu true] [--QELSTYLE dark]
//   --file opens the user's document instead of the sample (nothing selected);
//   a file that does not open is named in the status line with the reason.
//   --menu true opens the context menu of the root with its "add" submenu.
// vistra.typedialog: the type dialog over a description built in code, with a
// user-defined field (a colour button) beside typed fields.

#include "qel/Attr.h"
#include "qel/Logger.h"
#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTypeDialog.h"
#include "qel/vistra/XTypeInfo.h"
#include "qel/vistra/XmlEditor.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

const char DESCRIPTION[] = R"(<XTreeConfig><XGenericTypes>
  <Library icon="ok-apply.png" iconDark="dark/ok-apply.png"><Child type="Shelf" countMax="*"/><Child type="Desk" countMax="1"/>
    <Attr name="name" type="string" label="Name"/><Attr name="opened" type="int" get_min="0" get_max="3000" label="Opened"/></Library>
  <Shelf icon="list-add.png" iconDark="dark/list-add.png"><Child type="Book" countMax="n"/>
    <Attr name="name" type="string" label="Name"/><Attr name="floor" type="int" get_min="0" get_max="9" label="Floor"/></Shelf>
  <Book icon="clipboard.png" iconDark="dark/clipboard.png"><Child type="Chapter" countMax="*"/>
    <Attr name="name" type="string" label="Name"/><Attr name="year" type="int" label="Year"/>
    <Attr name="lent" type="bool" label="Lent"/></Book>
  <Chapter icon="arrow-down.png" iconDark="dark/arrow-down.png"><Attr name="name" type="string" label="Name"/><Attr name="pages" type="int" label="Pages"/></Chapter>
  <Desk icon="arrow-up.png" iconDark="dark/arrow-up.png"><Attr name="name" type="string" label="Name"/></Desk>
</XGenericTypes></XTreeConfig>)";

const char SAMPLE[] = R"(<Library name="city" opened="1911">
  <Shelf name="history" floor="1"><Book name="Rivers" year="1954"/><Book name="Bridges" year="1988"><Chapter name="Stone"/></Book></Shelf>
  <Shelf name="poetry" floor="2"><Book name="Rain" lent="true"/></Shelf>
  <Desk name="front"/>
</Library>)";

// Why a file did not load: the system's reason when it cannot be read,
// otherwise what its contents lack.
QString whyNotOpened(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("It is a folder.");
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    if (in.size() == 0)
        return QStringLiteral("The file is empty.");
    return QStringLiteral("It is not a well-formed XML document.");
}

int xmlEditor(qel::KernelGUI &kernel)
{
    qel::XGenericTypeCreator creator;
    std::unique_ptr<qel::XNode> configuration(qel::XNode::parseString(QString::fromLatin1(DESCRIPTION), &creator));
    qel::XMLTreeConfig cfg;
    if (!configuration || !cfg.fromXML(configuration.get()))
        return 1;
    cfg.dir = QStringLiteral(":/res/icons");

    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.xmleditor"));
    auto *editor = root->add(new qel::XmlEditor(), true);
    editor->ini(&cfg);
    editor->setDebug(false);
    auto *status = root->add(new qel::XLabel(QString()));
    status->setWordWrap(true);
    auto *undo = root->add(new QPushButton(QStringLiteral("Undo")));
    QObject::connect(undo, &QPushButton::clicked, editor, [editor]() { editor->onUndo(); });
    editor->listenerUndoPushed += [status, editor]() {
        status->setString(QStringLiteral("%1 change(s) to undo").arg(editor->countUndoItems()));
    };
    editor->listenerUndoEmpty += [status]() { status->setString(QStringLiteral("nothing to undo")); };

    // The sample belongs to the context; the editor frees only what it made.
    std::unique_ptr<qel::XNode> sample(qel::XNode::parseString(QString::fromLatin1(SAMPLE)));
    qel::XMLTreeComponent *tree = editor->getTreeComponent();
    const QString file = kernel.getString(QStringLiteral("file"), QString());
    if (file.isEmpty()) {
        editor->setXmlNode(sample.get(), QString());
        if (qel::XNode *book = editor->rootNode()->query(QStringLiteral("Shelf@history/Book@Bridges"))) {
            tree->expand(book, true);
            tree->select(book, true, true);
        }
        status->setString(QStringLiteral("Right-click a node; every change can be undone."));
    } else if (editor->loadFile(file)) {
        // The user's own document: nothing is chosen for them.
        root->setWindowTitle(QStringLiteral("vistra.xmleditor - ") + QFileInfo(file).fileName());
        status->setString(QStringLiteral("Opened %1").arg(file));
    } else {
        // Said where the user looks, with the reason; no sample in its place.
        root->setWindowTitle(QStringLiteral("vistra.xmleditor - ") + QFileInfo(file).fileName()
            + QStringLiteral(" (not opened)"));
        status->setString(QStringLiteral("Could not open %1\n%2").arg(file, whyNotOpened(file)));
    }
    qel::logTest("vistra.xmleditor, status: '$'", status->text());
    editor->moveDeviderIni(360);

    root->resize(900, 560);
    root->show();
    if (kernel.getString(QStringLiteral("menu"), QString()) == QLatin1String("true")) {
        QTimer::singleShot(300, editor, [editor, tree]() {
            tree->selectAll(false, false);
            if (editor->rootNode())
                tree->select(editor->rootNode(), true, true);
            std::unique_ptr<qel::XMenu> menu(editor->createContextMenu());
            if (!menu)
                return;
            QMenu *add = menu->actions().front()->menu();
            menu->popup(editor->mapToGlobal(QPoint(120, 60)));
            QTimer::singleShot(100, add, [add, menu = menu.get()]() {
                menu->setActiveAction(menu->actions().front());
                add->popup(menu->geometry().topRight());
            });
            menu.release()->setAttribute(Qt::WA_DeleteOnClose);
        });
    }
    return kernel.exec();
}

int typeDialog(qel::KernelGUI &kernel)
{
    Q_UNUSED(kernel)
    qel::XTypeInfo info;
    auto addField = [&info](const char *name, const char *type, const char *label) {
        auto *attr = new qel::Attr();
        attr->setType(QStringLiteral("Attr"));
        info.addNode(attr, false);
        attr->setName(QString::fromLatin1(name));
        attr->setString(QStringLiteral("type"), QString::fromLatin1(type));
        attr->setString(QStringLiteral("label"), QString::fromLatin1(label));
    };
    addField("title", "string", "Title");
    addField("count", "int", "Count");
    info.createSeparator();
    auto *pick = new QPushButton(QStringLiteral("Pick a colour"));
    info.createUserDefined(pick, QStringLiteral("colour"), QStringLiteral("Colour"),
        QStringLiteral("A user-defined field|its widget comes from the owner"));
    addField("visible", "bool", "Visible");

    std::unique_ptr<qel::XNode> data(qel::XNode::parseString(QStringLiteral("<Data title=\"first\" count=\"3\"/>")));
    auto *dialog = new qel::XTypeDialog(&info, data.get(), true, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("vistra.typedialog"));
    if (qel::EditorUserDefined *user = dialog->getUserDefinedEditor(QStringLiteral("colour")))
        user->add(pick, false);
    dialog->resize(420, 300);
    dialog->show();
    return kernel.exec();
}

const qel::TestGuiContextAdder xmlEditorContext(xmlEditor, QStringLiteral("vistra.xmleditor"),
    QStringLiteral("typed XML editor: tree, attribute form, context menu, drag and drop, undo"));
const qel::TestGuiContextAdder typeDialogContext(typeDialog, QStringLiteral("vistra.typedialog"),
    QStringLiteral("type dialog over a description built in code, with a user-defined field"));

} // namespace
