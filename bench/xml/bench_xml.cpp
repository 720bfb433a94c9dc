// XML reader and writer timings.
//   bench_xml gen FILE      writes the generated document (500 000 elements, 3 levels)
//   bench_xml parse FILE    parses FILE once and prints the time
//   bench_xml write N       builds an N-node tree and times writing it as text

#include "qel/XNode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>

using qel::XNode;

namespace {

// Writes Root, then Groups of up to 99 Items each, counting every element including Root until
// 500000. After 4999 full groups the count is 499901, so the last group stops at 98 items.
int generate(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QByteArray chunk;
    chunk += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Root>\n";
    int elements = 1;
    for (int group = 0; elements < 500000; ++group) {
        chunk += "    <Group name=\"g" + QByteArray::number(group) + "\" kind=\"folder\" owner=\"someone-with-a-long-name\" >\n";
        ++elements;
        for (int item = 0; item < 99 && elements < 500000; ++item, ++elements)
            chunk += "        <Item name=\"item" + QByteArray::number(item)
                + "\" path=\"/home/user/documents/projects/some/deeper/folder/file-name-"
                + QByteArray::number(item) + ".txt\" size=\"" + QByteArray::number(item * 4711) + "\" />\n";
        chunk += "    </Group>\n";
        // Flushing once the buffer passes 1 MiB bounds memory. The tail and the closing Root tag
        // go out at the end.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    chunk += "</Root>\n";
    file.write(chunk);
    return 0;
}

int parse(const char *path)
{
    QElapsedTimer timer;
    timer.start();
    // The timing covers reading the file as well as parsing it.
    std::unique_ptr<XNode> root(XNode::parseFile(QString::fromLocal8Bit(path)));
    const qint64 ms = timer.elapsed();
    if (!root) {
        std::printf("parse failed\n");
        return 1;
    }
    std::printf("parse: %lld ms, %d nodes\n", ms, root->sizeRecursive(true));
    return 0;
}

int write(int count)
{
    std::unique_ptr<XNode> root(XNode::createRoot("Root"));
    XNode *group = nullptr;
    // i starts at 1, and 1 % 100 == 1, so a group exists before any item. Each group is followed
    // by 99 items. Counting the root, the tree has count nodes, and a count of 1 or less leaves
    // only the root.
    for (int i = 1; i < count; ++i) {
        if (i % 100 == 1) {
            group = XNode::createRoot("Group");
            group->setInt("index", i);
            root->children().append(group);
        } else {
            XNode *item = XNode::createRoot("Item");
            item->setInt("index", i);
            item->setString("path", "/home/user/documents/file.txt");
            group->children().append(item);
        }
    }
    // Only the conversion to text is timed, not building the tree.
    QElapsedTimer timer;
    timer.start();
    const QString text = XNode::saveNodeToString(root.get());
    std::printf("write: %d nodes, %lld ms, %d characters\n", count, timer.elapsed(), int(text.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is created before any Qt work.
    QCoreApplication app(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "gen") == 0)
        return generate(argv[2]);
    if (argc >= 3 && qstrcmp(argv[1], "parse") == 0)
        return parse(argv[2]);
    // atoi returns 0 for text that is not a number, which gives a tree with only the root.
    if (argc >= 3 && qstrcmp(argv[1], "write") == 0)
        return write(atoi(argv[2]));
    std::fprintf(stderr, "usage: bench_xml gen FILE | parse FILE | write N\n");
    return 2;
}
