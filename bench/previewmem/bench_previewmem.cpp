// Resident memory of the text viewer over a big file: before it opens, while
// it shows the file, with a second view of the same file hidden, after both
// are hidden, and after the shown view moved on to a small file. Also the
// file-backed share of the resident pages while showing (the mapping, which
// the system can drop) against the anonymous share (the line index).
// Usage: bench_previewmem BIG_FILE SMALL_FILE
#include "../kit/Median3.h"

#include "qel/vistra/XTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

struct Resident
{
    double totalMiB = 0;
    double fileMiB = 0;
    double anonMiB = 0;
};

Resident resident()
{
    Resident r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const double mib = parts[1].toDouble() / 1024.0;
        if (parts[0] == "VmRSS:")
            r.totalMiB = mib;
        else if (parts[0] == "RssFile:")
            r.fileMiB = mib;
        else if (parts[0] == "RssAnon:")
            r.anonMiB = mib;
    }
    return r;
}

void print(const char *when, const Resident &r)
{
    std::printf("%-34s RSS %8.1f MiB  (file %8.1f, anon %8.1f)\n", when, r.totalMiB, r.fileMiB, r.anonMiB);
}

// Runs the event loop for `ms` milliseconds.
void pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void waitLoaded(qel::viewText::XTextView &view)
{
    QElapsedTimer clock;
    clock.start();
    while (view.isLoading() && clock.elapsed() < 600000)
        pump(5);
    pump(50);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BIG_FILE SMALL_FILE\n", argv[0]);
        return 2;
    }
    const QString big = QString::fromLocal8Bit(argv[1]);
    const QString small = QString::fromLocal8Bit(argv[2]);
    qel::viewText::XTextView shown;
    qel::viewText::XTextView second;
    shown.resize(800, 600);
    second.resize(800, 600);
    shown.show();
    pump(50);
    const Resident before = resident();
    print("before", before);

    shown.loadFile(big, false);
    waitLoaded(shown);
    const Resident showing = resident();
    print("showing the big file", showing);

    // The result panel's view of the same file, then hidden behind the previews.
    second.show();
    second.loadFile(big, false);
    waitLoaded(second);
    print("two views of the file", resident());
    second.hide();
    pump(50);
    print("second view hidden", resident());

    shown.hide();
    pump(50);
    print("both hidden", resident());
    shown.show();
    waitLoaded(shown);
    print("shown again", resident());

    shown.loadFile(small, false);
    waitLoaded(shown);
    const Resident after = resident();
    print("moved on to a small file", after);
    std::printf("after - before: %.1f MiB (aim <= 100); peak %ld MiB; cpu %.2f s\n", after.totalMiB - before.totalMiB,
        benchkit::peakMiB(), benchkit::cpuSeconds());
    return 0;
}
