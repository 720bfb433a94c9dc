// The statistics core of the program against a bare-Qt loop.
//
//   bench_stats gen FILE MEGABYTES   writes ASCII words of a fixed list joined by
//                                    blanks and punctuation of the delimiter set
//   bench_stats words FILE [N]       word statistics (length 2); prints the top N counts
//   bench_stats chars FILE           character statistics
//   bench_stats qtchars FILE         the file read into a QString, counts in a QHash
//
// Each mode prints one line "<mode> wall <s> cpu <s> items <n> unique <n>".

#include "preview/StatsCounter.h"

#include "qel/XDelimiter.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Counts CPU time of all threads of the process, so for work spread over threads it can exceed
// wall time.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Writes blocks of at least 1 MiB until megabytes × 10^6 bytes are reached. The file can therefore
// overshoot by up to one block. Zero or negative megabytes give an empty file.
int generate(const QString &path, long long megabytes)
{
    static const char *const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
        "iota", "kappa", "lambda", "omicron", "sigma", "tau", "upsilon", "omega", "river", "stone", "cloud", "forest",
        "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "search", "window", "layer", "marks", "slider",
        "report", "count", "share", "table", "file", "text", "line", "word", "Linux", "Qt5", "x86", "build",
        "version2", "release", "debug", "memory", "thread", "pool", "index", "page", "view", "panel", "button",
        "menu", "cursor", "font", "pixel", "colour"};
    const char punct[] = {' ', ' ', ' ', ' ', ',', '.', ';', ':', '(', ')', '-', '/', '!', '?', '=', '"'};
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const long long want = megabytes * 1000 * 1000;
    QByteArray block;
    // A xorshift generator with a fixed seed, so every run writes the same file.
    std::uint64_t state = 88172645463325252ull;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    long long written = 0;
    int column = 0;
    while (written < want) {
        block.clear();
        while (block.size() < (1 << 20)) {
            const std::uint64_t r = next();
            block += words[r % (sizeof(words) / sizeof(words[0]))];
            // The column grows by 8 per word whatever the word's length. Nine words reach 72,
            // which is not above 72; the tenth reaches 80, so each line holds ten words. The
            // column carries over between blocks.
            column += 8;
            if (column > 72) {
                block += '\n';
                column = 0;
            } else {
                // Bits from 20 upward pick one of 16 separators, four of them blanks. Any other
                // separator gets a blank after it, giving text such as "alpha, beta".
                block += punct[(r >> 20) % sizeof(punct)];
                if (punct[(r >> 20) % sizeof(punct)] != ' ')
                    block += ' ';
            }
        }
        out.write(block);
        written += block.size();
    }
    return 0;
}

int qtChars(const QString &path, double &items, double &unique)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(in.readAll());
    QHash<QChar, quint64> counts;
    // A table, not QString::contains, so the loop is as fast as bare Qt gets.
    std::vector<bool> delims(0x10000, false);
    for (const QChar c : qel::XDelimiter::sDelimAll)
        delims[c.unicode()] = true;
    delims['\n'] = true;
    quint64 total = 0;
    for (const QChar c : text) {
        if (delims[c.unicode()])
            continue;
        ++counts[c];
        ++total;
    }
    items = double(total);
    unique = double(counts.size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_stats gen|words|chars|qtchars FILE [ARG]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("gen"))
        return generate(path, argc > 3 ? std::atoll(argv[3]) : 500);

    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuSeconds();
    double items = 0;
    double unique = 0;
    sorvik::StatsCounter::Counted counted;
    if (mode == QLatin1String("qtchars")) {
        if (qtChars(path, items, unique) != 0)
            return 1;
    } else {
        // Nothing sets stop, so count_items runs over the whole file.
        const std::atomic<bool> stop{false};
        // chars counts items of length 1. words uses length 2, as the usage comment above lists
        // it.
        const int len = mode == QLatin1String("chars") ? 1 : 2;
        if (!sorvik::StatsCounter::count_items(QFileInfo(path), stop, len, counted))
            return 1;
        items = double(counted.total);
        unique = double(counted.rows.size());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s wall %.3f cpu %.3f items %.0f unique %.0f\n", qPrintable(mode), wall, cpuSeconds() - c0, items,
        unique);
    if (mode == QLatin1String("words")) {
        const int top = argc > 3 ? std::atoi(argv[3]) : 0;
        // Prints at most N rows and never more than exist, in the order count_items left them.
        // Without N nothing is printed.
        for (int i = 0; i < top && std::size_t(i) < counted.rows.size(); ++i)
            std::printf("TOP %llu %s\n", static_cast<unsigned long long>(counted.rows[std::size_t(i)].count),
                qPrintable(counted.rows[std::size_t(i)].text));
    }
    return 0;
}
