// What translating the texts of a window costs: every label of a window built
// with xt against the same window built with the English texts. The table has
// the program's size (182 entries), lookups scan it from the top.

#include "qel/XNode.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int kEntries = 182;
const int kLabels = 500;

QString english(int i)
{
    // Every tenth text spans three lines, indented in the table as the program's are.
    if (i % 10 == 0)
        return QStringLiteral("Option %1 of the search\nwith a second line\n[ Alt+%2 ]").arg(i).arg(i % 26);
    return QStringLiteral("Text number %1 of the window").arg(i);
}

qel::XNode *makeTable()
{
    const QString indent(12, QLatin1Char(' '));
    qel::XNode *root = qel::XNode::createRoot(QStringLiteral("GUI"));
    for (int i = 0; i < kEntries; ++i) {
        qel::XNode *message = root->createNode(QStringLiteral("Message"));
        QString key = english(i);
        key.replace(QLatin1Char('\n'), QLatin1Char('\n') + indent);
        message->createNode(QStringLiteral("en"))->setText(key);
        message->createNode(QStringLiteral("de"))->setText(QStringLiteral("Deutsch ") + key);
        message->createNode(QStringLiteral("ru"))->setText(QStringLiteral("Русский ") + key);
    }
    return root;
}

// The label texts: spread over the table, one in twenty not in it (a full scan).
std::vector<QString> labelTexts()
{
    std::vector<QString> texts;
    for (int i = 0; i < kLabels; ++i)
        texts.push_back(i % 20 == 19 ? QStringLiteral("Not translated %1").arg(i) : english((i * 37) % kEntries));
    return texts;
}

// Milliseconds to build (and delete) one window of labels, best of `rounds`.
template <typename Text>
double buildWindow(const std::vector<QString> &texts, Text text, int rounds)
{
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            for (const QString &t : texts)
                layout->addWidget(new QLabel(text(t), &window));
        }
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace


int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    qel::XTools::nGUI = makeTable();
    qel::XTools::lang = QStringLiteral("de");
    const std::vector<QString> texts = labelTexts();

    buildWindow(texts, [](const QString &t) { return t; }, 3);   // warm-up
    const double plain = buildWindow(texts, [](const QString &t) { return t; }, rounds);
    const double translated = buildWindow(texts, [](const QString &t) { return qel::xt(t); }, rounds);

    QElapsedTimer timer;
    timer.start();
    int lookups = 0;
    qsizetype length = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const QString &t : texts) {
            length += qel::xt(t).size();
            ++lookups;
        }
    }
    const double perLookup = double(timer.nsecsElapsed()) / lookups / 1000.0;

    std::printf("table: %d entries (en, de, ru), window: %d labels, best of %d\n", kEntries, kLabels, rounds);
    std::printf("%-34s %8.2f ms\n", "window with English texts", plain);
    std::printf("%-34s %8.2f ms  ratio %5.2f\n", "window with translated texts", translated, translated / plain);
    std::printf("%-34s %8.2f ms per window\n", "translation cost", translated - plain);
    std::printf("%-34s %8.2f us (%lld characters)\n", "one lookup", perLookup, static_cast<long long>(length));
    return 0;
}
