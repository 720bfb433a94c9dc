// What the GUI runtime costs a program's start and end: qelgui running a
// context that returns at once (configuration present), against a bare Qt
// program that creates its QApplication and returns. Median of 5 runs each.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double runOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(60000);
    return timer.nsecsElapsed() / 1e6;
}

double median(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    runOnce(program, arguments, environment); // warm-up; the first qelgui run writes its configuration
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(runOnce(program, arguments, environment));
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        QApplication app(argc, argv);
        return 0;
    }
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QELTESTING", "X");
    environment.insert("qelShowState", "2");
    environment.insert("XDG_DATA_HOME", data.path());

    const double bare = median(QString::fromLocal8Bit(argv[0]), {"--bare"}, environment);
    const double runtime = median(QStringLiteral(QELGUI), {"base.selfcheck"}, environment);
    std::printf("bare QApplication program       %8.1f ms\n", bare);
    std::printf("qelgui base.selfcheck (runtime) %8.1f ms  ratio %5.2f\n", runtime, runtime / bare);
    return 0;
}
