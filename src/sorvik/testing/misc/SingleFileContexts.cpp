// Beside the keys every context declares, these windows keep the options of
// their earlier demonstration contexts:
//   winLang: --sample edits a table of sample messages in place of the
//     file's (OK writes them to the file named), and the configuration
//     folder is a temporary one for the run; --focusRow N gives the
//     translation field of row N (from 0) the focus.
//   winProperties: --all lets all three algorithms take part; --go starts the
//     calculation of a file too large for the automatic start.
//   winView: --tab NAME picks a tab by its label; --layer2 TERM searches TERM
//     in the second search row; --menu opens the layer switch menu.
#include "testing/misc/SingleFileContexts.h"

#include "config/PanelLang.h"
#include "config/PanelMessage.h"
#include "config/WinLang.h"
#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "find/Sorvik.h"
#include "testing/ContextCourse.h"
#include "win/PanPreviewAsc.h"
#include "win/PanelSearch.h"
#include "win/WinDetails.h"
#include "win/WinProperties.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/find/XFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace testSorvik {

namespace {

const QString kUsageFile = QStringLiteral("--file /data/myData/hello.jpg [--find Vector3]");

struct Sample
{
    const char *en;
    const char *de;
    const char *ru;
};

const Sample kSamples[] = {
    {"Hint", "Hinweis", "Подсказка"},
    {"Threads", "Threads", "Потоки"},
    {"Scaling", "Skalierung", "Масштаб"},
    {"Status Bar", "Statusleiste", "Строка состояния"},
    {"Dark Theme", "Dunkles Design", "Тёмная тема"},
    {"Language", "Sprache", "Язык"},
    {"Confirm quit", "Beenden bestätigen", "Подтверждать выход"},
    {"Read-Only", "Schreibgeschützt", "Только чтение"},
    {"Font Size", "Schriftgröße", "Размер шрифта"},
    {"Ruler", "Lineal", "Линейка"},
    {"Auto Wrap", "Automatischer Umbruch", "Автоперенос"},
    {"Cancel", "Abbrechen", "Отмена"},
    {"Scope of searching", "Suchbereich", "Область поиска"},
    {"Add new Language by given a short name\nLowercase letters only without space.\nWe recommend 2 letters!",
        "Neue Sprache mit einem Kurznamen hinzufügen\nNur Kleinbuchstaben ohne Leerzeichen.\nAm besten 2 Buchstaben!",
        "Добавьте язык по короткому имени\nТолько строчные буквы без пробелов.\nЛучше всего 2 буквы!"},
};

std::unique_ptr<qel::XNode> sampleTable()
{
    auto table = std::make_unique<qel::XNode>();
    table->setType(QStringLiteral("GUI"));
    for (const Sample &s : kSamples) {
        qel::XNode *message = table->createNode(QStringLiteral("Message"));
        message->createNode(QStringLiteral("en"))->setText(QString::fromUtf8(s.en));
        message->createNode(QStringLiteral("de"))->setText(QString::fromUtf8(s.de));
        message->createNode(QStringLiteral("ru"))->setText(QString::fromUtf8(s.ru));
    }
    return table;
}

void focusRow(sorvik::WinLang *win, int index)
{
    const std::vector<sorvik::PanelMessage *> rows = win->panelLang()->rows();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return;
    const QPointer<sorvik::PanelMessage> row(rows[static_cast<std::size_t>(index)]);
    QTimer::singleShot(100, win, [win, row]() {
        if (!row)
            return;
        win->activateWindow();
        row->editTranslation()->setFocus(Qt::OtherFocusReason);
        // Without a window manager the window may never become active,
        // and the focus-in that grows the row would not come.
        row->activate(true);
    });
}

// The user's settings (font size, automatic checksums) as the main window has them.
void loadSettings(qel::KernelGUI &kernel)
{
    sorvik::gConfig.fromNode(kernel.getCreateNodeApplication()->getCreateNode(QStringLiteral("Config")));
}

// False, with the ERROR line, when the file is not there.
bool fileThere(const QFileInfo &info)
{
    if (info.isFile())
        return true;
    qel::logError("file <<<$>>> does not exist", info.absoluteFilePath());
    return false;
}

} // namespace

int test_WinLang(qel::KernelGUI &kernel)
{
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("file"), QStringLiteral("sample,focusRow"),
            QStringLiteral("--file /tmp/myLang.xml")))
        return code;
    if (!qel::XTools::nGUI)
        qel::nullPointerHandling(__FILE__, __LINE__, "nLang == NULL");
    // The editor edits the file named and OK writes it there. A file not
    // there yet starts from the table loaded at start; one that cannot be
    // read is refused, so that nothing is written over it.
    const QString file = QFileInfo(kernel.getStringExt(QStringLiteral("file"))).absoluteFilePath();
    std::unique_ptr<qel::XNode> fromFile;
    if (QFileInfo::exists(file)) {
        fromFile.reset(qel::XNode::parseFile(file));
        if (!fromFile) {
            qel::logError("winLang, cannot read the translation table '$'", file);
            return 4;
        }
    }
    const qel::XNode *nLang = fromFile ? fromFile.get() : qel::XTools::nGUI;

    const bool sample = kernel.hasKey(QStringLiteral("sample"));
    auto *root = dynamic_cast<qel::Qelvane *>(kernel.getNodeRoot());
    const QString configFile = root ? root->getFile() : QString();
    QTemporaryDir temp;
    std::unique_ptr<qel::XNode> samples;
    if (sample) {
        if (!root || !temp.isValid()) {
            qel::logError("winLang, no temporary configuration folder for the samples");
            return 4;
        }
        root->setFile(QDir(temp.path()).filePath(QFileInfo(configFile).fileName()));
        samples = sampleTable();
        nLang = samples.get();
    }

    sorvik::WinLang win;
    win.set_lang_root(nLang);
    win.set_file(file);
    // The window belongs to this function's stack.
    win.setDeleteOnClose(false);
    win.setBounds(1970, 50, 800, 500);
    ContextCourse::logFirstShown(win);
    win.show();
    focusRow(&win, kernel.getInt(QStringLiteral("focusRow"), -1));
    const int code = kernel.execute();
    if (sample)
        root->setFile(configFile);
    return code;
}

int test_winProperties(qel::KernelGUI &kernel)
{
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("file"), QStringLiteral("all,go"), kUsageFile))
        return code;
    const QFileInfo info(kernel.getStringExt(QStringLiteral("file")));
    if (!fileThere(info))
        return 4;
    loadSettings(kernel);
    qel::XNode *node = kernel.getCreateNodeTest()->getCreateNode(QStringLiteral("WinProperties"));
    auto *win = new sorvik::WinProperties();
    win->setup(node, true);
    if (kernel.hasKey(QStringLiteral("all"))) {
        for (sorvik::WinProperties::Row &row : win->rows)
            row.box->setChecked(true);
    }
    win->set_window_title(info);
    win->set_file(info);
    win->setBounds(50, 50, 800, 500);
    ContextCourse::logFirstShown(*win);
    win->show();
    if (kernel.hasKey(QStringLiteral("go")) && !win->isCalculating())
        win->on_calc_all();
    return kernel.execute();
}

int test_winView(qel::KernelGUI &kernel)
{
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("file"),
            QStringLiteral("find,stats,tab,layer2,menu"), kUsageFile))
        return code;
    const QString file = kernel.getStringExt(QStringLiteral("file"));
    const QFileInfo info(file);
    if (!fileThere(info))
        return 4;
    const QString find = kernel.getStringExt(QStringLiteral("find"));
    const bool stats = kernel.isBool(QStringLiteral("stats"), false);
    qel::logDebug("sFile <<<$>>>", file);
    qel::logDebug("sFind <<<$>>>", find);

    qel::find::XFilter filter;
    sorvik::FileResult result;
    if (!find.isEmpty()) {
        if (!filter.contentFilter.createSymbols(find, false)) {
            qel::logDebug("::test_show_WinView, problems with symbols");
            return 4;
        }
        filter.contentFilter.scope = qel::find::XContentFilter::Paragraph;
        result = sorvik::Sorvik::find(info, filter.contentFilter);
    }

    loadSettings(kernel);
    qel::XNode *node = kernel.getCreateNodeTest()->getCreateNode(QStringLiteral("View"));
    auto *win = new sorvik::WinDetails();
    win->setup(node, true);
    win->set_window_title(info);
    win->set_file(info, stats);
    if (result.hits() > 0)
        win->set_file_result(result.ramLayer, filter.contentFilter);

    const QString tab = kernel.getStringExt(QStringLiteral("tab"));
    for (int i = 0; i < win->tabs->count() && !tab.isEmpty(); ++i) {
        if (win->tabs->tabText(i) == tab)
            win->tabs->setCurrentIndex(i);
    }
    win->setBounds(50, 50, 800, 500);
    ContextCourse::logFirstShown(*win);
    win->show();

    const QString layer2 = kernel.getStringExt(QStringLiteral("layer2"));
    if (!layer2.isEmpty()) {
        win->panAsc->bits.set_flag(sorvik::PanPreviewAsc::BIT_SEARCH_2, true, true, true);
        sorvik::PanelSearch *pan = win->panAsc->get_panel_search(1);
        pan->comboPattern->setCurrentText(layer2);
        win->panAsc->on_search(pan);
    }
    if (kernel.hasKey(QStringLiteral("menu"))) {
        const QPointer<sorvik::WinDetails> guard(win);
        QTimer::singleShot(500, win, [guard] {
            if (!guard)
                return;
            qel::XButton *button = guard->panAsc->btLayer;
            QCursor::setPos(button->mapToGlobal(button->rect().center()));
            guard->panAsc->sub_menu_filter();
        });
    }
    return kernel.execute();
}

int test_showShelp(qel::KernelGUI &kernel)
{
    qel::XBrowserWindow::showHelp(nullptr, QStringLiteral(":/sk/html/index.en.html"), QString(), QString(),
        qel::XBrowserWindow::BUTTONS_NONE, true);
    return kernel.execute();
}

namespace {

const qel::TestGuiContextAdder winLangContext(test_WinLang, QStringLiteral("winLang"));
const qel::TestGuiContextAdder winPropertiesContext(test_winProperties, QStringLiteral("winProperties"));
const qel::TestGuiContextAdder winViewContext(test_winView, QStringLiteral("winView"));
const qel::TestGuiContextAdder showShelpContext(test_showShelp, QStringLiteral("misc.showShelp"));

} // namespace

} // namespace testSorvik
