// sorvik.findpanel: a main window with the find panel's rows switched on
// (name pattern, NOT pattern, time stamp, size, content), sample texts in
// them and the status line showing the start folder.
//
//   QELTESTING=X sorvik sorvik.findpanel [--file <folder>] [--closeAfterMs N]

#include "config/WinSorvikConfig.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/WinSorvik.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

namespace sorvik {

namespace {

int findPanel(qel::KernelGUI &kernel)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qel::XNode *node = kernel.getCreateNodeTest();
    node->setUInt(QStringLiteral("filterFlags"),
        WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_NPATTERN | WinSorvik::FILTER_TIME | WinSorvik::FILTER_SIZE
            | WinSorvik::FILTER_CONTENT);
    gConfig.flagStatusBar = true;
    const QString start = kernel.getString(QStringLiteral("file"), QDir::homePath());

    WinSorvik *win = WinSorvik::create_window(kernel, node, start);
    win->comboPattern->setEditText(QStringLiteral("*.txt, *.md"));
    win->comboNPattern->setEditText(QStringLiteral("*.o, *.a"));
    win->comboContent->setEditText(QStringLiteral("alpha & beta"));
    win->comboSizeArea->select(4);
    win->editSize1->setText(QStringLiteral("1,5 mb"));
    win->show();
    WinSorvik::show_file_in_status_bar(win, QFileInfo(start));

    const int closeAfterMs = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (closeAfterMs > 0) {
        const QPointer<WinSorvik> alive(win);
        // Closing the last main window ends the program through the tray.
        QTimer::singleShot(closeAfterMs, &kernel, [alive]() {
            if (alive)
                alive->close();
        });
    }
    return kernel.execute();
}

const qel::TestGuiContextAdder findPanelContext(findPanel, QStringLiteral("sorvik.findpanel"),
    QStringLiteral("The main window's find panel with every row switched on"));

} // namespace

} // namespace sorvik
