// Matches a list of paths (one per line) against `*` patterns the way the
// search filter does: a path counts when any pattern matches.
//
//   bench_wildcard <list file> [pattern ...]     default: *.txt *.cpp *bitmap*

#include "qel/FileTools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    // The list file is required; patterns are optional.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <list file> [pattern ...]\n", argv[0]);
        return 2;
    }
    QStringList patterns;
    for (int i = 2; i < argc; ++i)
        patterns << QString::fromLocal8Bit(argv[i]);
    // With no patterns on the command line, three defaults are used.
    if (patterns.isEmpty())
        patterns = QStringList{"*.txt", "*.cpp", "*bitmap*"};

    // total covers reading and splitting the file, which is the load figure printed later.
    QElapsedTimer total;
    total.start();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    std::vector<QString> paths;
    // One slot per newline plus one for a last line that has no newline.
    paths.reserve(size_t(bytes.count('\n')) + 1);
    // When indexOf finds no newline, the rest of the buffer is the last line. Empty lines, where
    // end equals start, are skipped. Setting start to end+1 steps past the newline.
    for (int start = 0; start < bytes.size();) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (end > start)
            paths.push_back(QString::fromUtf8(bytes.constData() + start, end - start));
        start = end + 1;
    }
    const qint64 loadNs = total.nsecsElapsed();

    // The call the filter makes for every file and pattern.
    QElapsedTimer t;
    t.start();
    long perCall = 0;
    for (const QString &p : paths) {
        for (const QString &pattern : patterns) {
            // The loop stops at the first matching pattern, so a path counts once however many
            // patterns match it.
            if (qel::pattern_match_wild_card(p, pattern)) {
                ++perCall;
                break;
            }
        }
    }
    const qint64 perCallNs = t.nsecsElapsed();

    // Patterns compiled once.
    std::vector<qel::WildCardPattern> compiled;
    // The patterns are compiled before the timer restarts, so compiling is not part of the
    // compiled figure.
    for (const QString &pattern : patterns)
        compiled.emplace_back(pattern);
    t.restart();
    long prepared = 0;
    for (const QString &p : paths) {
        // Each path is lowercased once and checked against every pattern with matchesLower.
        const QString lower = p.toLower();
        for (const qel::WildCardPattern &w : compiled) {
            if (w.matchesLower(lower)) {
                ++prepared;
                break;
            }
        }
    }
    const qint64 preparedNs = t.nsecsElapsed();

    std::printf("paths:            %zu\n", paths.size());
    std::printf("matches:          %ld (compiled form: %ld)\n", perCall, prepared);
    std::printf("load+decode ms:   %.1f\n", loadNs / 1e6);
    std::printf("match ms:         %.1f per call, %.1f compiled\n", perCallNs / 1e6, preparedNs / 1e6);
    // The total adds load time and the per-call pass, not the compiled pass.
    std::printf("total ms:         %.1f\n", (loadNs + perCallNs) / 1e6);
    // The exit status is 1 when the two forms count a different number of matches.
    return perCall == prepared ? 0 : 1;
}
