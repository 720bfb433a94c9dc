// sorvik.stats: the statistics preview on a text file, optionally with the
// three search-layer rows of the details window below it. Without --file a
// sample text is made (and removed at the end).
//
//   QELTESTING=X sorvik sorvik.stats [--file PATH] [--wordLen N] [--count N]
//       [--go] [--rows] [--closeAfterMs N]
//
// --wordLen picks the word length (1: characters), --count the rows shown
// (0: all), --go starts the statistics at once.

#include "preview/Stats.h"
#include "preview/private_Stats.h"
#include "win/PanelSearch.h"

#include "qel/Logger.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace sorvik {

namespace {

QByteArray sampleText()
{
    QByteArray text = "Statistics count how often each character or word occurs in a text file.\n"
                      "Grüße aus Köln: Äpfel, Öl und Übermut; Привет, мир! Ελληνικά γράμματα.\n"
                      "Emoji 😀 and CJK 漢字 count as one character each.\n";
    for (int i = 1; i <= 30; ++i)
        text += "line " + QByteArray::number(i) + ": the quick brown fox jumps over the lazy dog\n";
    return text;
}

struct StatsDemo
{
    Stats stats;
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("sorvik-stats-XXXXXX"))};
};

int stats(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("file,wordLen,count,go,rows,closeAfterMs"));
    auto demo = std::make_shared<StatsDemo>();
    QString file = kernel.getString(QStringLiteral("file"), QString());
    if (file.isEmpty()) {
        file = demo->dir.filePath(QStringLiteral("sample.txt"));
        QFile out(file);
        const QByteArray bytes = sampleText();
        if (!demo->dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            qel::logError("StatsContext::stats, cannot write the sample file");
            return 1;
        }
    }
    const int wordLen = kernel.getInt(QStringLiteral("wordLen"), 1);
    const QString count = kernel.getString(QStringLiteral("count"), QStringLiteral("50"));

    auto *window = new qel::XTestWindow(kernel);
    window->setDeleteOnClose(true);
    window->setTestTitleArgument(QStringLiteral("- statistics of ") + QFileInfo(file).absoluteFilePath());
    qel::XMainPanel *content = window->createContentPanel(true);
    Stats &stats = demo->stats;
    stats.ini();
    content->add(stats.widget_preview(), true);
    if (kernel.hasKey(QStringLiteral("rows"))) {
        const char *const patterns[] = {"quick", "Köln", "line \\d+"};
        for (int i = 0; i < 3; ++i) {
            auto *row = content->add(new PanelSearch(), false);
            row->setup(i);
            row->comboPattern->setCurrentText(QString::fromUtf8(patterns[i]));
            row->btRegEx->setChecked(i == 2);
            row->set_hit_count(std::uint64_t(i == 0 ? 30 : i == 1 ? 1 : 1234));
        }
    }
    private_Stats &d = stats.d_ptr();
    d.editCount->setText(count);
    d.comboLen->select(wordLen);
    stats.open_file(QFileInfo(file));
    window->show();
    window->setBounds(80, 80, 900, 640);
    if (kernel.hasKey(QStringLiteral("go")))
        d.on_go();
    const int closeAfterMs = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (closeAfterMs > 0)
        QTimer::singleShot(closeAfterMs, window, [window] { window->close(); });
    // The window takes the preview's widget with it; the preview and the
    // sample file stay until the program ends.
    return kernel.exec();
}

const qel::TestGuiContextAdder statsContext(stats, QStringLiteral("sorvik.stats"),
    QStringLiteral("character and word statistics of a text file; --file, --wordLen, --count, --go, --rows"));

} // namespace

} // namespace sorvik
