// The XML editor pushes a copy of the whole document before every change.
// On a large document (default: the shared MIME database and the Vulkan
// registry) with a type description generated from its element types, this
// measures 100 confirmed edits against a deepCopy of the same document alone,
// the peak memory with the undo cap of 100, a selection change that rebuilds a
// 30-field form, and one undo. Offscreen, median of 3.
//   bench_xmleditor [FILE...]

#include "../kit/Median3.h"

#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XmlEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

using benchkit::cpuSeconds;
using benchkit::median3;
using benchkit::peakMiB;
using benchkit::Timing;


// Every element type with the child types and attributes seen below it, the
// root's type first; the type with the most attributes gets 30 fields.
QString description(qel::XNode *doc, QString &wideType)
{
    // order keeps the element types in first-seen order, so the root's type comes first. children
    // holds sets, so repeated child types are dropped. attributes keeps first-seen order without
    // duplicates.
    QStringList order;
    QMap<QString, QSet<QString>> children;
    QMap<QString, QStringList> attributes;
    doc->iterateTree([&](qel::XNode *n, int) {
        const QString type = n->getType();
        // Both maps get an empty entry on first sight, so every type has both entries even without
        // children or attributes.
        if (!children.contains(type)) {
            order << type;
            children[type];
            attributes[type];
        }
        for (const qel::XNode *c : n->children())
            children[type].insert(c->getType());
        for (const QString &key : n->keys())
            if (!attributes[type].contains(key))
                attributes[type] << key;
        return true;
    });
    // The search starts from the root's type, and the strict comparison keeps the earliest type on
    // ties.
    wideType = order.first();
    for (const QString &t : order)
        if (attributes[t].size() > attributes[wideType].size())
            wideType = t;
    QString xml = QStringLiteral("<XTreeConfig><XGenericTypes>");
    for (const QString &t : order) {
        xml += QLatin1Char('<') + t + QLatin1Char('>');
        for (const QString &c : children[t])
            xml += QStringLiteral("<Child type=\"%1\" countMax=\"*\"/>").arg(c);
        QStringList keys = attributes[t];
        // Only the widest type is padded to 30 fields. With 4 real attributes, pad4 to pad29 are
        // added. The loop below caps every type at 30 attributes.
        if (t == wideType)
            for (int i = keys.size(); i < 30; ++i)
                keys << QStringLiteral("pad%1").arg(i);
        for (int i = 0; i < keys.size() && i < 30; ++i)
            xml += QStringLiteral("<Attr name=\"%1\" type=\"string\"/>").arg(keys[i]);
        xml += QStringLiteral("</") + t + QLatin1Char('>');
    }
    return xml + QStringLiteral("</XGenericTypes></XTreeConfig>");
}

void run(const QString &file)
{
    std::unique_ptr<qel::XNode> doc(qel::XNode::parseFile(file, nullptr, nullptr, false));
    if (!doc) {
        std::printf("%s: cannot parse\n", qPrintable(file));
        return;
    }
    QString wideType;
    qel::XGenericTypeCreator creator;
    // The generated description is parsed through the generic type creator. A failed parse, or
    // fromXML refusing it, skips this file.
    std::unique_ptr<qel::XNode> cfgNode(qel::XNode::parseString(description(doc.get(), wideType), &creator));
    qel::XMLTreeConfig cfg;
    if (!cfgNode || !cfg.fromXML(cfgNode.get())) {
        std::printf("%s: the generated description is refused\n", qPrintable(file));
        return;
    }
    std::printf("%s: %d nodes, form type %s\n", qPrintable(QFileInfo(file).fileName()), doc->sizeRecursive(true),
        qPrintable(wideType));

    // Each timed run makes a full copy and deletes it.
    const Timing copy = median3([&doc]() { delete doc->deepCopy(); });
    std::printf("  deepCopy alone           %8.2f ms wall  %6.3f s CPU\n", copy.wallMs, copy.cpuS);

    qel::XmlEditor editor;
    editor.ini(&cfg);
    editor.setDebug(false);
    editor.resize(900, 600);
    editor.show();
    editor.setXmlNode(doc.get(), QString());
    qel::XMLTreeComponent *tree = editor.getTreeComponent();
    qel::XNode *target = nullptr;
    // target is the first node of the form type in walk order. Since wideType was taken from this
    // tree, a node of that type exists.
    doc->iterateTree([&target, &wideType](qel::XNode *n, int) {
        if (!target && n->getType() == wideType)
            target = n;
        return true;
    });

    // Each run clears the selection, unfolds and selects target, then processes events so the form
    // is rebuilt inside the timed interval.
    const Timing select = median3([&]() {
        tree->selectAll(false, false);
        tree->expand(target, true);
        tree->select(target, true, true);
        QApplication::processEvents();
    });
    std::printf("  selection, 30-field form %8.2f ms wall  %6.3f s CPU\n", select.wallMs, select.cpuS);

    // The 100 confirmations on the selected node are averaged rather than taken as a median. Per
    // the header comment, each confirmation pushes a copy of the whole document.
    const double cpu0 = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 100; ++i)
        editor.onConfirmation(editor.getSelectedNode(), editor.panelTypeEditors());
    const double perEdit = clock.nsecsElapsed() / 1e6 / 100;
    std::printf("  confirmed edit           %8.2f ms wall  %6.3f s CPU (100 edits), %.2fx deepCopy\n", perEdit,
        cpuSeconds() - cpu0, perEdit / std::max(copy.wallMs, 1e-6));
    // peakMiB is the process peak so far, so with several files it includes the earlier ones.
    std::printf("  undo stack %d snapshots, peak memory %ld MiB\n", editor.countUndoItems(), peakMiB());

    const Timing undo = median3([&editor]() { editor.onUndo(); });
    std::printf("  undo                     %8.2f ms wall  %6.3f s CPU\n", undo.wallMs, undo.cpuS);
    editor.onUndoReset();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is set before QApplication is created, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    // When no file is given, two system documents are used. A file that cannot be parsed only
    // prints a line, and the run moves on to the next file.
    if (files.isEmpty())
        files << QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml")
              << QStringLiteral("/usr/share/vulkan/registry/vk.xml");
    for (const QString &f : files)
        run(f);
    return 0;
}
