// "sorvik.search": the main window searching a small folder made for the run
// (or --dir) for a term (--find, default "search") in Paragraph scope: the scan
// page, the content page with its progress bar, then the content result page
// with the first file and its hits.
//   --page content     stays on the content page: large sparse files keep the
//                      bar moving and the end of the search is not shown
//   --closeAfterMs <n> closes the window n ms after the start (tests)
#include "config/WinSorvikConfig.h"
#include "find/Sorvik.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XTypedComboBox.h"
#include "testing/MainWindowRun.h"
#include "win/WinSorvik.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace sorvik {

namespace {

// Many large files of holes: the bar climbs file by file for several seconds.
const int kSparseFiles = 200;
const std::int64_t kSparseSize = std::int64_t(64) << 20;

bool writeSearchText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// A few dozen text files in nested folders, most of them with the term a few times.
void makeFolder(const QString &root)
{
    const char *const folders[] = {"docs", "src/core", "src/gui", "tests", "notes/2024"};
    int n = 0;
    for (const char *folder : folders) {
        for (int i = 0; i < 8; ++i, ++n) {
            QByteArray text = "Notes on file " + QByteArray::number(n) + "\n\n";
            for (int line = 0; line < 20 + n % 13; ++line) {
                text += "Line " + QByteArray::number(line) + ": ";
                text += (line + n) % 5 == 0 ? "the search finds the words it was asked for.\n"
                                            : "plain words that fill the page.\n";
            }
            const char *suffix = i % 3 == 0 ? ".md" : (i % 3 == 1 ? ".txt" : ".cpp");
            writeSearchText(QStringLiteral("%1/%2/file%3%4").arg(root, QString::fromLatin1(folder)).arg(n).arg(
                          QString::fromLatin1(suffix)),
                text);
        }
    }
}

// Files of holes: read as zero bytes, they take no disk space.
bool makeSparse(const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < kSparseFiles; ++i) {
        QFile out(QStringLiteral("%1/large%2.bin").arg(folder).arg(i));
        if (!out.open(QIODevice::WriteOnly) || !out.resize(kSparseSize))
            return false;
    }
    return true;
}

int searchWindow(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("dir,find,page,closeAfterMs"));
    if (!kernel.checkKeys())
        return 6;
    qel::XNode *nApp = kernel.getCreateNodeApplication();
    gConfig.fromNode(nApp->getCreateNode(QStringLiteral("Config")));
    gConfig.flagUseRootFolder = false;
    gConfig.countThreads = 4;

    QTemporaryDir temp;
    QString dir = kernel.getString(QStringLiteral("dir"), QString());
    if (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        qel::logError("sorvik.search, <<<$>>> is not a folder", dir);
        return 4;
    }
    const bool holdContentPage = kernel.getString(QStringLiteral("page"), QString()) == QStringLiteral("content");
    if (dir.isEmpty()) {
        dir = temp.path();
        makeFolder(dir);
        if (holdContentPage && !makeSparse(dir + QStringLiteral("/data")))
            qel::logWarn("sorvik.search, no sparse file in <<<$>>>", dir);
    }
    const QString term = kernel.getString(QStringLiteral("find"), QStringLiteral("search"));

    qel::XNode *nWindow = nApp->getCreateNode(QStringLiteral("GUI"))->getCreateNode(QStringLiteral("Window"));
    QPointer<WinSorvik> win = WinSorvik::create_window(kernel, nWindow, dir);
    win->show();
    if (holdContentPage)
        win->searchRun->listenerFinished = []() { qel::logDebug("sorvik.search, the content page stays"); };

    // Once the first appearance has set the stored switches and selected the folder.
    QTimer::singleShot(400, [win, term]() {
        if (!win)
            return;
        win->filterBits.set_flags(WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_HIDDEN_FILES, true);
        win->comboContent->setEditText(term);
        win->comboScope->setCurrentIndex(1, true);
        win->on_find();
    });

    return MainWindowRun::exec(kernel);
}

const qel::TestGuiContextAdder searchContext(searchWindow, QStringLiteral("sorvik.search"),
    QStringLiteral("the main window searching a small folder; --dir <folder>, --find <term>, --page content"));

} // namespace

} // namespace sorvik
