// The folder-view and single-file contexts as the program runs them: each
// started as a child of the built program with the exit code and the log lines
// it must give. A child is closed (--closeWhenFile) once its lines are in, so a
// slow start on loaded cores cannot end it before it logged them. The children
// run side by side.
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/WaitWhileMoving.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class SorvikMiscContextRuns : public kit::TempDirTest
{
protected:
    struct Run
    {
        QStringList arguments;
        int code;
        QStringList lines; // parts of log lines the run must give
    };

    // The file whose appearance closes the child started as number `i`.
    QString trigger(int i) { return path(QStringLiteral("close-%1").arg(i)); }

    void start(QProcess &p, const QStringList &arguments)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QELTESTING"), QStringLiteral("X"));
        e.insert(QStringLiteral("qelShowState"), QStringLiteral("2"));
        // Each child its own configuration: runs side by side write no shared file.
        e.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data-%1").arg(m_next)));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(SORVIK_EXE), arguments + QStringList{"--closeWhenFile", trigger(m_next)});
        ++m_next;
    }
    int m_next = 0;
};

TEST_F(SorvikMiscContextRuns, EachContextShowsClosesAndLogsItsLines)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(QDir().mkpath(path("pictures/sub")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(picture.save(path(QStringLiteral("pictures/p%1.png").arg(i))));
    const QString text = writeFile("notes.txt", "alpha Vector3 beta\ngamma Vector3\n");

    const std::vector<Run> runs = {
        {{"qtreeViewDirs"}, 0, {"needed "}},
        {{"testThumbs", "--open", path("pictures")}, 0,
            {"win appeared!", "scroll contents, ar:4", "    all scroll contents, ar:"}},
        {{"misc.dir_preview_simple", "--select", text}, 0,
            {"WinPreview::setUp, win appeared within ",
                "WinPreview::setUp,treeView->listenerSelectedFile, fi:<<<" + text + ">>>"}},
        // A file not there yet: the editor starts from the table loaded at start.
        {{"winLang", "--file", path("missing/lang.xml")}, 0, {"needed "}},
        {{"winProperties", "--file", text}, 0, {"needed "}},
        {{"winProperties", "--file", path("gone.txt")}, 4, {"file <<<" + path("gone.txt") + ">>> does not exist"}},
        {{"winView", "--file", text, "--find", "Vector3"}, 0, {"sFile <<<" + text + ">>>", "sFind <<<Vector3>>>"}},
        {{"winView", "--file", text, "--find", "(a"}, 4, {"::test_show_WinView, problems with symbols"}},
        {{"misc.showShelp"}, 0, {"XHelpWindow::setStartHTML, strResHTML: ':/sk/html/index.en.html'"}},
    };
    std::vector<std::unique_ptr<QProcess>> children;
    for (const Run &run : runs) {
        children.push_back(std::make_unique<QProcess>());
        start(*children.back(), run.arguments);
    }
    // Reads the children as they write; each is asked to close once all its
    // lines are in. A child under AddressSanitizer on loaded cores is slow:
    // only children that all stop logging fail (an idle one still spends
    // processor time on its timers).
    std::vector<QString> outs(runs.size());
    std::vector<bool> asked(runs.size(), false);
    const auto moved = [&]() {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < runs.size(); ++i)
            sum += outs[i].size() + (children[i]->state() == QProcess::NotRunning ? 1 : 0);
        return sum;
    };
    const auto round = [&]() {
        bool running = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            QProcess &p = *children[i];
            if (p.state() != QProcess::NotRunning) {
                running = true;
                p.waitForReadyRead(10);
            }
            outs[i] += QString::fromLocal8Bit(p.readAll());
            if (asked[i])
                continue;
            bool all = true;
            for (const QString &line : runs[i].lines)
                all = all && outs[i].contains(line);
            if (all) {
                QFile f(trigger(int(i)));
                asked[i] = f.open(QIODevice::WriteOnly);
            }
        }
        return !running;
    };
    kit::waitWhileMoving(round, moved);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QProcess &p = *children[i];
        const std::string name = runs[i].arguments.join(' ').toStdString();
        ASSERT_EQ(p.state(), QProcess::NotRunning) << name << ": stopped moving\n" << outs[i].toStdString();
        const QString out = outs[i] + QString::fromLocal8Bit(p.readAll());
        const std::string shown = out.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(p.exitCode(), runs[i].code) << name << "\n" << shown;
        for (const QString &line : runs[i].lines)
            EXPECT_TRUE(out.contains(line)) << name << ": no line with " << line.toStdString() << "\n" << shown;
        EXPECT_FALSE(out.contains("AddressSanitizer")) << name << "\n" << shown;
    }
}

} // namespace
