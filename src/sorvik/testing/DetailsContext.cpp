// "sorvik.details": the details window at 800 x 500 on a file (a C++ sample
// made for the run without --file).
//
//   QELTESTING=X sorvik sorvik.details [--file PATH] [--find TERM] [--tab NAME]
//       [--layer2 TERM] [--menu] [--closeAfterMs N]
//
// --find marks the hits of TERM in layer 1000 as a search of the main window
// does; --layer2 searches TERM in the second search row; --tab picks a tab by
// its label ("Stats" opens the statistics); --menu opens the switch menu.
#include "config/WinSorvikConfig.h"
#include "find/Sorvik.h"
#include "testing/MainWindowRun.h"
#include "win/PanPreviewAsc.h"
#include "win/PanelSearch.h"
#include "win/WinDetails.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/find/XContentFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace sorvik {

namespace {

// Returns a word-count program as C++ text. The loop adds one print branch per rank 0 to 9; for
// example, i = 3 gives "if (order.size() > 3)" printing order[3]. This makes the file long enough
// to scroll and search.
QByteArray sampleSource()
{
    QByteArray text = "// Counts the words of a file and prints the ten most frequent ones.\n"
                      "#include <algorithm>\n#include <fstream>\n#include <iostream>\n#include <map>\n"
                      "#include <string>\n#include <vector>\n\n"
                      "int main(int argc, char **argv)\n{\n"
                      "    if (argc < 2) {\n        std::cerr << \"usage: words FILE\\n\";\n        return 1;\n    }\n"
                      "    std::ifstream in(argv[1]);\n    std::map<std::string, int> counts;\n"
                      "    std::string word;\n    while (in >> word)\n        ++counts[word];\n"
                      "    std::vector<std::pair<int, std::string>> order;\n"
                      "    for (const auto &entry : counts)\n        order.emplace_back(entry.second, entry.first);\n"
                      "    std::sort(order.rbegin(), order.rend());\n";
    for (int i = 0; i < 10; ++i)
        text += "    if (order.size() > " + QByteArray::number(i) + ")\n        std::cout << order[" +
                QByteArray::number(i) + "].second << ' ' << order[" + QByteArray::number(i) + "].first << '\\n';\n";
    text += "    return 0;\n}\n";
    return text;
}

int details(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("file,find,tab,layer2,menu,closeAfterMs"));
    // 6 is the same code that is returned for a usage error.
    if (!kernel.checkKeys())
        return 6;
    qel::XNode *nApp = kernel.getCreateNodeApplication();
    // The configuration is loaded from the Config node before any window is built, so the window
    // starts with those settings.
    gConfig.fromNode(nApp->getCreateNode(QStringLiteral("Config")));

    // The XXXXXX part becomes a unique name. The folder and the sample are removed when `dir` is
    // released as details returns, after the event loop has ended.
    auto dir = std::make_shared<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("sorvik-details-XXXXXX")));
    QString file = kernel.getString(QStringLiteral("file"), QString());
    if (file.isEmpty()) {
        file = dir->filePath(QStringLiteral("words.cpp"));
        QFile out(file);
        const QByteArray bytes = sampleSource();
        // The validity check comes before the open; comparing the byte counts catches a short
        // write. Any of these failures returns 1.
        if (!dir->isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            qel::logError("sorvik.details, cannot write the sample file");
            return 1;
        }
    } else if (!QFileInfo(file).isFile()) {
        qel::logError("sorvik.details, <<<$>>> is no file", file);
        return 4;
    }
    const QFileInfo info(file);
    const QString tab = kernel.getString(QStringLiteral("tab"), QString());

    qel::XNode *nView = nApp->getCreateNode(QStringLiteral("GUI"))->getCreateNode(QStringLiteral("View"));
    auto *win = new WinDetails();
    win->setup(nView, true);
    win->set_window_title(info);
    // The second argument is true only when --tab is exactly "Stats".
    win->set_file(info, tab == QLatin1String("Stats"));
    win->setupTray();
    const QString term = kernel.getString(QStringLiteral("find"), QString());
    // An empty term skips the search. A term that createSymbols rejects is skipped silently, and
    // the result is handed to the window only when there is at least one hit.
    if (!term.isEmpty()) {
        qel::find::XContentFilter filter;
        if (filter.createSymbols(term, false)) {
            FileResult result = Sorvik::find(info, filter);
            if (result.hits() > 0)
                win->set_file_result(result.ramLayer, filter);
        }
    }
    // An empty tab stops the loop at once. If several labels match, the last one becomes current.
    for (int i = 0; i < win->tabs->count() && !tab.isEmpty(); ++i) {
        if (win->tabs->tabText(i) == tab)
            win->tabs->setCurrentIndex(i);
    }
    qel::XTools::centerOnScreen(win, QSize(800, 500));
    win->show();

    // The guard turns null if the window is deleted, so the delayed lambda below cannot use a dead
    // window.
    QPointer<WinDetails> guard(win);
    const QString layer2 = kernel.getString(QStringLiteral("layer2"), QString());
    if (!layer2.isEmpty()) {
        // Switches the second search row on first, then puts TERM in row 1's combo and runs that
        // row's search.
        win->panAsc->bits.set_flag(PanPreviewAsc::BIT_SEARCH_2, true, true, true);
        PanelSearch *pan = win->panAsc->get_panel_search(1);
        pan->comboPattern->setCurrentText(layer2);
        win->panAsc->on_search(pan);
    }
    if (kernel.hasKey(QStringLiteral("menu"))) {
        // The 500 ms delay lets the window show first. The cursor is moved to the centre of
        // btLayer so the menu opens at that button.
        QTimer::singleShot(500, [guard] {
            if (!guard)
                return;
            qel::XButton *button = guard->panAsc->btLayer;
            QCursor::setPos(button->mapToGlobal(button->rect().center()));
            guard->panAsc->sub_menu_filter();
        });
    }
    // The context returns MainWindowRun::exec's code.
    return MainWindowRun::exec(kernel);
}

const qel::TestGuiContextAdder detailsContext(details, QStringLiteral("sorvik.details"),
    QStringLiteral("the details window on a file; --file, --find TERM, --tab NAME, --layer2 TERM, --menu"));

} // namespace

} // namespace sorvik
