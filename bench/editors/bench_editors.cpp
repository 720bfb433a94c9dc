// The array editors read and write their whole value as one comma list on
// every Return and every form read. Measures parseType and typeAsString of
// double arrays against the plainest Qt code doing the same work: split +
// toDouble, and join of QString::number texts (shortest form, as ours).
//   bench_editors            random values and the numbers of /usr/include
//   bench_editors FOLDER     the numbers of the headers below FOLDER

#include "../kit/Median3.h"

#include "qel/vistra/EditorValues.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include <sys/resource.h>

namespace {

using benchkit::median3;
using benchkit::peakMiB;
using benchkit::Timing;

// Collects up to `limit` decimal literals from the .h and .hpp files below `folder`, in the
// iterator's order, and stops in the middle of a file once the limit is reached; a file that will
// not open is skipped.
std::vector<double> headerNumbers(const QString &folder, std::size_t limit)
{
    std::vector<double> numbers;
    // A match needs digits on both sides of a dot, with an optional exponent, so plain integers
    // and forms like 1. or .5 are left out; \b keeps it from starting inside a word such as x1.5.
    const QRegularExpression decimal(QStringLiteral("\\b[0-9]+\\.[0-9]+(?:[eE][-+]?[0-9]+)?"));
    QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.hpp")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext() && numbers.size() < limit) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Latin-1 maps every byte to a character, so no file fails to convert, and the ASCII
        // digits the pattern looks for come through unchanged.
        const QString text = QString::fromLatin1(file.readAll());
        auto matches = decimal.globalMatch(text);
        while (matches.hasNext() && numbers.size() < limit) {
            bool ok = false;
            const double d = matches.next().captured().toDouble(&ok);
            if (ok)
                numbers.push_back(d);
        }
    }
    return numbers;
}

void measure(const char *what, const std::vector<double> &source, std::size_t count)
{
    // Cycles through `source`, which must not be empty or the modulo divides by zero; three
    // sources and a count of 7 give s0 s1 s2 s0 s1 s2 s0.
    qel::GuiArray<double> array;
    for (std::size_t i = 0; i < count; ++i)
        array.append(source[i % source.size()]);

    QString ours;
    const Timing write = median3([&] { ours = qel::typeAsString(array); });
    QString theirs;
    const Timing writeQt = median3([&] {
        QStringList texts;
        texts.reserve(int(count));
        for (const double d : array.values())
            texts << QString::number(d, 'g', QLocale::FloatingPointShortest);
        theirs = texts.join(QLatin1Char(','));
    });
    // Both read timings below parse `ours`, so they see the same text even when this check reports
    // a difference.
    if (ours != theirs)
        std::printf("  (texts differ)\n");

    std::size_t readCount = 0;
    const Timing read = median3([&] {
        qel::GuiArray<double> back;
        qel::parseType(ours, back);
        readCount = back.size();
    });
    double sum = 0;
    const Timing readQt = median3([&] {
        std::vector<double> back;
        // SkipEmptyParts means an empty text or a trailing comma adds no value.
        const QStringList pieces = ours.split(QLatin1Char(','), Qt::SkipEmptyParts);
        back.reserve(std::size_t(pieces.size()));
        for (const QString &piece : pieces)
            back.push_back(piece.toDouble());
        // Folding a parsed value into `sum` gives the loop a result that is used afterwards.
        sum += back.empty() ? 0 : back.front();
    });
    // readCount holds the size from the last of the timed runs.
    if (readCount != count)
        std::printf("  (read %zu of %zu)\n", readCount, count);
    // A ratio is our time over the plain Qt time, so above 1 means slower; 3 ms against 2 ms
    // prints 1.50x.
    std::printf("%-7s %8zu  write %8.2f ms (cpu %.3f s) vs join %8.2f ms: %.2fx   read %8.2f ms (cpu %.3f s) vs "
                "split %8.2f ms: %.2fx   peak %ld MiB\n",
        what, count, write.wallMs, write.cpuS, writeQt.wallMs, write.wallMs / writeQt.wallMs, read.wallMs, read.cpuS,
        readQt.wallMs, read.wallMs / readQt.wallMs, peakMiB());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/include");
    const std::size_t sizes[] = {10000, 100000, 1000000};

    // The fixed seed gives the same random values on every run, so results compare across runs.
    std::mt19937_64 rng(65);
    std::uniform_real_distribution<double> uniform(-1e6, 1e6);
    std::vector<double> random(1000000);
    for (double &d : random)
        d = uniform(rng);
    std::printf("ratios: ours / plain Qt (aim <= 1.5x, time growing linearly with the size)\n");
    for (const std::size_t n : sizes)
        measure("random", random, n);

    // The limit matches the largest size; with fewer numbers found, measure repeats them to reach
    // each size.
    const std::vector<double> real = headerNumbers(folder, 1000000);
    // Finding no numbers ends the run with success, after the random measurements are already
    // printed.
    if (real.empty()) {
        std::printf("no decimal numbers found below %s\n", qPrintable(folder));
        return 0;
    }
    std::printf("%zu decimal numbers from the headers below %s (repeated to size)\n", real.size(), qPrintable(folder));
    for (const std::size_t n : sizes)
        measure("headers", real, n);
    return 0;
}
