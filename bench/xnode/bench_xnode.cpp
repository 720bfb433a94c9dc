// Node tree timings: named children added one by one, and a deep copy.

#include "qel/XNode.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

using qel::XNode;

// Both counts come from the command line, and atoi turns a non-number into 0. A count of 0 or less
// skips its loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int children = argc > 1 ? atoi(argv[1]) : 50000;
    const int copied = argc > 2 ? atoi(argv[2]) : 1000000;

    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<XNode> root(XNode::createRoot("Root"));
    for (int i = 0; i < children; ++i)
        root->createNode("Item", QStringLiteral("item%1").arg(i));
    std::printf("createNode: %d named children in %lld ms\n", root->size(), timer.elapsed());

    std::unique_ptr<XNode> big(XNode::createRoot("Root"));
    XNode *group = nullptr;
    // The loop starts at 1 so that i % 1000 == 1 is true on the first pass, which creates a group
    // before group is used. With 1000000 this gives 1000 groups and 999999 items, 999 of them in
    // the last group.
    for (int i = 1; i < copied; ++i) {
        if (i % 1000 == 1)
            group = big->createNode("Group");
        // Each item is made as a root and appended straight to the group's children list instead
        // of going through createNode.
        XNode *item = XNode::createRoot("Item");
        item->setInt("index", i);
        group->children().append(item);
    }
    // Restarting here means only the deep copy is timed, not the building of the source tree.
    timer.restart();
    std::unique_ptr<XNode> copy(big->deepCopy());
    std::printf("deepCopy: %d nodes in %lld ms\n", copy->sizeRecursive(true), timer.elapsed());
    return 0;
}
