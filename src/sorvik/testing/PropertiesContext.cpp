// sorvik.properties: the properties window of a file with its checksums.
// Without --file a sample file is made (and removed at the end); --all lets
// all three algorithms take part; --go starts the calculation of a file too
// large for the automatic start.
//
//   QELTESTING=X sorvik sorvik.properties [--file PATH] [--all] [--go] [--closeAfterMs N]

#include "win/WinProperties.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XCheckBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sorvik {

namespace {

int properties(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("file,all,go,closeAfterMs"));
    QTemporaryDir demo(QDir::temp().filePath(QStringLiteral("sorvik-properties-XXXXXX")));
    QString file = kernel.getString(QStringLiteral("file"), QString());
    if (file.isEmpty()) {
        file = demo.filePath(QStringLiteral("sample.txt"));
        QFile out(file);
        QByteArray bytes;
        for (int i = 1; i <= 2000; ++i)
            bytes += "line " + QByteArray::number(i) + ": the quick brown fox jumps over the lazy dog\n";
        if (!demo.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            qel::logError("PropertiesContext::properties, cannot write the sample file");
            return 1;
        }
    }
    const QFileInfo info(file);
    if (!info.isFile()) {
        qel::logError("PropertiesContext::properties, file <<<$>>> does not exist", info.absoluteFilePath());
        return 4;
    }
    qel::XNode *node = kernel.getCreateNodeTest()->getCreateNode(QStringLiteral("WinProperties"));
    auto *win = new WinProperties();
    win->setup(node, true);
    if (kernel.hasKey(QStringLiteral("all"))) {
        for (WinProperties::Row &row : win->rows)
            row.box->setChecked(true);
    }
    win->set_window_title(info);
    win->set_file(info);
    win->setBounds(50, 50, 900, 500);
    win->show();
    if (kernel.hasKey(QStringLiteral("go")) && !win->isCalculating())
        win->on_calc_all();
    return kernel.exec();
}

const qel::TestGuiContextAdder propertiesContext(properties, QStringLiteral("sorvik.properties"),
    QStringLiteral("the properties window of a file with its checksums; --file PATH, --all, --go"));

} // namespace

} // namespace sorvik
