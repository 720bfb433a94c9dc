// sorvik.langeditor: the language editor (800 x 500) on the translation table
// in force. With --sample it edits a table of sample messages instead, and the
// configuration folder is a temporary one for the run, so that OK cannot put
// the samples in place of the user's "lang.xml". --focusRow N gives the
// translation field of row N (from 0) the focus.
//
//   QELTESTING=X sorvik sorvik.langeditor [--sample] [--focusRow N] [--closeAfterMs N]

#include "config/PanelLang.h"
#include "config/PanelMessage.h"
#include "config/WinLang.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace sorvik {

namespace {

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

int langEditor(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("sample,focusRow,closeAfterMs"));
    if (WinLang::is_open) {
        qel::logError("sorvik.langeditor, one instance only!");
        return 0;
    }
    const bool sample = kernel.hasKey(QStringLiteral("sample"));
    auto *root = dynamic_cast<qel::Qelvane *>(kernel.getNodeRoot());
    QTemporaryDir temp;
    const QString configFile = root ? root->getFile() : QString();
    std::unique_ptr<qel::XNode> samples;
    if (sample) {
        if (!root || !temp.isValid()) {
            qel::logError("sorvik.langeditor, no temporary configuration folder for the samples");
            return 4;
        }
        root->setFile(QDir(temp.path()).filePath(QFileInfo(configFile).fileName()));
        samples = sampleTable();
    }
    const qel::XNode *table = sample ? samples.get() : qel::XTools::lang_ini(true);

    auto *win = new WinLang();
    win->setNodeWin(kernel.getCreateNodeApplication()
                        ->getCreateNode(QStringLiteral("GUI"))
                        ->getCreateNode(QStringLiteral("WinLang")));
    win->set_lang_root(table);
    win->setBounds(50, 50, 800, 500);
    win->show();
    QObject::connect(win, &QObject::destroyed, &kernel, []() { QCoreApplication::exit(0); });

    const int focusRow = kernel.getInt(QStringLiteral("focusRow"), -1);
    const std::vector<PanelMessage *> rows = win->panelLang()->rows();
    if (focusRow >= 0 && static_cast<std::size_t>(focusRow) < rows.size()) {
        const QPointer<PanelMessage> row(rows[static_cast<std::size_t>(focusRow)]);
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
    const int code = kernel.execute();
    if (sample)
        root->setFile(configFile);
    return code;
}

const qel::TestGuiContextAdder langEditorContext(langEditor, QStringLiteral("sorvik.langeditor"),
    QStringLiteral("The language editor on the translation table; --sample: on sample messages"));

} // namespace

} // namespace sorvik
