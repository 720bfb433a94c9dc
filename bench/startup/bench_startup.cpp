// Start-up of sorvik under one Xvfb server: the time from starting the
// process to the first map of a top-level window, seen by a small X observer
// on the root window, against a bare Qt Widgets program that shows a 1200 x 600
// QTreeView over a QFileSystemModel of the same folder. The start folder holds
// 1 000 entries; sorvik starts without its first-start dialog. Median of the runs.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Part of the program's own comparison run, reached only as "--bare FOLDER". argv[2] is that
// folder. The model is owned by the window, and setCentralWidget hands the tree to the window as
// well.
int bare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *model = new QFileSystemModel(&window);
    model->setRootPath(QString::fromLocal8Bit(argv[2]));
    auto *tree = new QTreeView();
    tree->setModel(model);
    // setRootPath alone makes the model load the folder, and setRootIndex makes the view show that
    // folder instead of the file system root.
    tree->setRootIndex(model->index(QString::fromLocal8Bit(argv[2])));
    window.setCentralWidget(tree);
    window.resize(1200, 600);
    window.show();
    return app.exec();
}

// Watches the root window of a display for maps of its children.
class MapObserver
{
public:
    // Connects to the given display and asks the server for SubstructureNotify on the first
    // screen's root. If the connection has an error, the constructor returns early and ok() stays
    // false, so main stops before starting any process.
    explicit MapObserver(const QByteArray &display)
    {
        m_conn = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_conn))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        // SubstructureNotify on the root reports map, unmap, configure and similar events of the
        // root's children. Those children are the top-level windows, so the first map of any
        // started client is seen.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, screen->root, XCB_CW_EVENT_MASK, &mask);
        // The flush sends the mask to the server before startOnce launches a process, so an early
        // map cannot slip past before the selection is in effect.
        xcb_flush(m_conn);
        m_ok = true;
    }
    ~MapObserver() { xcb_disconnect(m_conn); }
    bool ok() const { return m_ok; }

    // Throws away every queued event without blocking. This keeps a map or unmap left over from an
    // earlier, killed process from ending the next measurement at once.
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_conn))
            free(event);
    }

    // Waits for the next map of a top-level window; false after the time limit.
    bool waitMap(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_conn)) {
                // The mask 0x7f clears the bit that marks events sent with SendEvent, so a
                // synthetic MapNotify counts too. Every other event type is freed and skipped.
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                free(event);
                if (mapped)
                    return true;
            }
            // Blocks for at most 20 ms on the connection's socket, then checks the time again. A
            // map is therefore noticed soon after it arrives, and the time limit can be passed by
            // up to about one poll.
            pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            ::poll(&fd, 1, 20);
        }
        return false;
    }

private:
    xcb_connection_t *m_conn = nullptr;
    bool m_ok = false;
};

// Times one start: the clock runs from just before QProcess::start until the observer sees a map.
// It thus covers fork, exec and program start-up. The result is in milliseconds, or -1.0 if no map
// came within 30 s. Output is discarded so pipes cannot fill and stall the child.
double startOnce(MapObserver &observer, const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment)
{
    observer.drain();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool mapped = observer.waitMap(30000);
    const double ms = timer.nsecsElapsed() / 1e6;
    // The process is killed whether or not it mapped a window, so each run starts from a new
    // process. Its unmap and destroy events are dropped by the drain of the next run.
    process.kill();
    process.waitForFinished(10000);
    return mapped ? ms : -1.0;
}

// Takes the vector by value, so the caller's order stays as it was. For an even count it picks the
// upper middle: six sorted values give index 3, the fourth. main makes at least 5 runs, so the
// vector is never empty.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Every tenth index becomes a folder and the rest become 10-byte text files, which gives 100
// folders and 900 files. Numbers are padded to four digits, so i = 7 gives "file-0007.txt" and i =
// 40 gives "folder-0040".
void makeFolder(const QString &path)
{
    QDir().mkpath(path);
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 0) {
            QDir().mkpath(path + QStringLiteral("/folder-%1").arg(i, 4, 10, QLatin1Char('0')));
            continue;
        }
        QFile file(path + QStringLiteral("/file-%1.txt").arg(i, 4, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write("some text\n");
    }
}

// The configuration of a first start, then the dialog switched off and the
// start folder set, as a user who saved a language has it.
bool prepareConfig(const QString &data, const QString &folder, MapObserver &observer,
    const QProcessEnvironment &environment)
{
    // A first start under the empty XDG_DATA_HOME. Its timing is ignored. The file read below must
    // exist after it; if it does not, the open fails and the function returns false.
    startOnce(observer, QStringLiteral(SORVIK), QStringList(), environment);
    const QString path = data + QStringLiteral("/qelvane/sorvik/sorvik-config.xml");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray xml = file.readAll();
    file.close();
    // Plain text replacement: it adds attributes to the opening Qelvane tag and puts a Config
    // element before the closing sorvik tag. The start folder is stored as the Base64 of its UTF-8
    // bytes. If a tag is not found, that replacement does nothing.
    xml.replace("<Qelvane ", "<Qelvane flagSeeIniMessage=\"false\" lang=\"en\" ");
    xml.replace("</sorvik>", "    <Config flagUseStartFolder=\"true\" startFolder=\"" + folder.toUtf8().toBase64()
            + "\" />\n    </sorvik>");
    // The file was closed after reading. Truncate makes sure no old bytes stay behind if the new
    // text were shorter.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(xml);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The benchmark starts itself with these arguments as the bare Qt comparison.
    if (argc > 2 && std::strcmp(argv[1], "--bare") == 0)
        return bare(argc, argv);
    // At least 5 runs. A non-numeric argument gives atoi 0, so it also gives 5.
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;

    // The temporary directory and everything below it, including the generated config, are removed
    // when work goes out of scope.
    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/start");
    const QString data = work.path() + QStringLiteral("/data");
    makeFolder(folder);

    QProcess xvfb;
    // -displayfd 1 makes Xvfb pick a free display and write its number to standard output. That
    // line is what waitForReadyRead waits for.
    xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    if (!xvfb.waitForReadyRead(20000)) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    // The number is trimmed of its newline and prefixed, so "99\n" becomes ":99".
    const QByteArray display = ":" + xvfb.readAllStandardOutput().trimmed();
    MapObserver observer(display);
    if (!observer.ok()) {
        std::fprintf(stderr, "bench_startup: no connection to %s\n", display.constData());
        return 1;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every child gets the Xvfb display and the xcb platform, so its window is mapped where the
    // observer listens. XDG_DATA_HOME points into the temporary directory, which keeps the config
    // apart from the user's own.
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.remove(QStringLiteral("QELTESTING"));
    if (!prepareConfig(data, folder, observer, environment)) {
        std::fprintf(stderr, "bench_startup: no configuration written below %s\n", qPrintable(data));
        return 1;
    }

    std::vector<double> sorvik;
    std::vector<double> plain;
    // Alternating, so both see the same machine load; one warm-up each.
    startOnce(observer, QStringLiteral(SORVIK), QStringList(), environment);
    // argv[0] starts this same benchmark in its --bare form on the generated folder.
    startOnce(observer, QString::fromLocal8Bit(argv[0]), {"--bare", folder}, environment);
    for (int i = 0; i < runs; ++i) {
        sorvik.push_back(startOnce(observer, QStringLiteral(SORVIK), QStringList(), environment));
        plain.push_back(startOnce(observer, QString::fromLocal8Bit(argv[0]), {"--bare", folder}, environment));
    }
    xvfb.kill();
    xvfb.waitForFinished(5000);
    // -1.0 is returned literally by startOnce, so exact comparison finds each run that timed out.
    if (std::count(sorvik.begin(), sorvik.end(), -1.0) || std::count(plain.begin(), plain.end(), -1.0)) {
        std::fprintf(stderr, "bench_startup: a start showed no window within 30 s\n");
        return 1;
    }
    const double s = median(sorvik);
    const double b = median(plain);
    std::printf("start folder: 1000 entries; %d starts each, median time from exec to the first mapped window\n", runs);
    std::printf("bare Qt: QTreeView over QFileSystemModel, 1200 x 600 %8.1f ms\n", b);
    // The ratio is the sorvik median divided by the bare Qt median, so 1.50 means half again as
    // slow.
    std::printf("sorvik (Release, no first-start dialog)            %8.1f ms  ratio %5.2f  (goal <= 300 ms)\n", s, s / b);
    return 0;
}
