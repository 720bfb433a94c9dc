// The reference of the "stat" benchmark's character count: a bare-Qt loop
// over the mapped file, UTF-8 decoded line by line, code points counted in a
// QHash. Prints the distinct and total counts and the seconds it took.
//   bench_stat qchar <file>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], "qchar") != 0) {
        std::fprintf(stderr, "usage: bench_stat qchar <file>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_stat: cannot open %s\n", argv[2]);
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const qint64 size = file.size();
    const uchar *data = file.map(0, size);
    if (!data && size > 0)
        return 1;
    QHash<uint, quint64> counts;
    quint64 total = 0;
    qint64 start = 0;
    while (start < size) {
        const void *nl = std::memchr(data + start, '\n', size_t(size - start));
        const qint64 end = nl ? static_cast<const uchar *>(nl) - data : size;
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data + start), int(end - start));
        for (uint cp : line.toUcs4()) {
            ++counts[cp];
            ++total;
        }
        start = end + 1;
    }
    std::printf("%d %llu %.3f\n", counts.size(), static_cast<unsigned long long>(total), timer.nsecsElapsed() / 1e9);
    return 0;
}
