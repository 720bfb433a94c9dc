// Every nested event loop of the tree stays under the close guard. The guard
// sees a loop start by itself when a popup or modal window of ours is shown,
// whoever shows it, and a drag of Qt's own widgets (a text edit's selection, an
// item view's rows) when a close comes; what it cannot see is a drag of ours
// run past XNestedLoop::exec, a hand-run QEventLoop, a chooser that a platform
// may show natively (no window of ours), or a filter that handles a close
// before it. The scan lists every exec( of the tree, says how each is covered,
// and fails on any of those, and on an exec it cannot tell.
#include "kit/PrintQString.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct LoopSite
{
    QString where; // file:line
    QString text;
    QString how; // how it is covered; empty for an escape
    QString escape; // why it escapes the guard
};

// The text with comments and string literals blanked (lines kept).
QString codeOnly(const QByteArray &source)
{
    QByteArray out = source;
    char *p = out.data();
    const int n = out.size();
    enum { code, line, block, string, character } state = code;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        const char next = i + 1 < n ? p[i + 1] : '\0';
        switch (state) {
        case code:
            if (c == '/' && next == '/')
                state = line;
            else if (c == '/' && next == '*')
                state = block;
            else if (c == '"')
                state = string;
            else if (c == '\'')
                state = character;
            if (state == line || state == block)
                p[i] = ' ';
            break;
        case line:
            if (c == '\n')
                state = code;
            else
                p[i] = ' ';
            break;
        case block:
            if (c == '*' && next == '/') {
                p[i] = p[i + 1] = ' ';
                ++i;
                state = code;
            } else if (c != '\n') {
                p[i] = ' ';
            }
            break;
        case string:
        case character:
            if (c == '\\') {
                p[i] = ' ';
                if (i + 1 < n && p[i + 1] != '\n')
                    p[++i] = ' ';
            } else if (c == (state == string ? '"' : '\'')) {
                state = code;
            } else if (c != '\n') {
                p[i] = ' ';
            }
            break;
        }
    }
    return QString::fromUtf8(out);
}

int lineOf(const QString &text, int offset)
{
    return text.leftRef(offset).count(QLatin1Char('\n')) + 1;
}

// The names the file declares with a type matched by `types` (a pattern).
QStringList namesOfType(const QString &code, const QString &types)
{
    QStringList names;
    const QRegularExpression declared(QStringLiteral("\\b(?:%1)\\s*[*&]?\\s*(\\w+)\\s*[({;=,)]").arg(types));
    const QRegularExpression made(
        QStringLiteral("\\b(\\w+)\\s*=\\s*(?:new\\s+|std::make_unique\\s*<\\s*)(?:%1)\\b").arg(types));
    for (const QRegularExpression &re : {declared, made}) {
        for (auto m = re.globalMatch(code); m.hasNext();)
            names << m.next().captured(1);
    }
    return names;
}

const QString kMenuOrDialog
    = QStringLiteral("Q\\w*Menu|X\\w*Menu|Q\\w*Dialog|X\\w*Dialog|X?Dia\\w+|QMessageBox|XBox\\w*|\\w+Dialog");
const QRegularExpression kMenuOrDialogName(QStringLiteral("^(?:%1)$").arg(kMenuOrDialog));
const QRegularExpression kTyped(QStringLiteral("(\\w+|[*&>])\\s*$"));

// The loop sites of one source file.
std::vector<LoopSite> scan(const QString &file, const QByteArray &bytes, bool isGuard)
{
    std::vector<LoopSite> sites;
    // Most files have no loop to look at.
    bool any = false;
    for (const char *word : {"exec", "Dialog::get", "eventFilter", "notify"})
        any = any || bytes.contains(word);
    if (!any)
        return sites;
    const QString source = QString::fromUtf8(bytes);
    const QString code = codeOnly(bytes);
    const auto site = [&](int offset, const QString &how, const QString &escape) {
        const int from = code.lastIndexOf(QLatin1Char('\n'), offset) + 1;
        int to = code.indexOf(QLatin1Char('\n'), offset);
        if (to < 0)
            to = code.size();
        sites.push_back({QStringLiteral("%1:%2").arg(file).arg(lineOf(code, offset)),
            source.mid(from, to - from).trimmed(), how, escape});
    };
    const QRegularExpression exec(QStringLiteral("\\bexec(_at_mouse_Pos)?\\s*\\("));
    const QRegularExpression lead(QStringLiteral("(\\w+)?\\s*(->|\\.|::)?\\s*$"));
    QRegularExpressionMatchIterator it = exec.globalMatch(code);
    QStringList drags;
    QStringList loops;
    QStringList windows;
    if (it.hasNext()) {
        drags = namesOfType(code, QStringLiteral("QDrag"));
        loops = namesOfType(code, QStringLiteral("QEventLoop"));
        windows = namesOfType(code, kMenuOrDialog);
    }
    while (it.hasNext()) {
        const QRegularExpressionMatch e = it.next();
        const int at = e.capturedStart();
        const int from = std::max(0, at - 80);
        const QRegularExpressionMatch m = lead.match(code.mid(from, at - from));
        const QString rest = code.mid(e.capturedEnd(), 40);
        const QString before = code.mid(from, at - from).left(m.capturedStart());
        const bool atMouse = !e.captured(1).isEmpty();
        const QString via = m.captured(2);
        // Without -> . or :: the word before is no receiver.
        const QString receiver = via.isEmpty() ? QString() : m.captured(1);
        // A declaration or definition: a type right before the name.
        const QRegularExpressionMatch typed = kTyped.match(via.isEmpty() ? before + m.captured(1) : before);
        if (typed.hasMatch() && typed.captured(1) != QLatin1String("return")
            && (via.isEmpty() || via == QLatin1String("::")))
            continue;
        if (atMouse) {
            site(at, QStringLiteral("the library's menu: a popup"), QString());
        } else if (via == QLatin1String("::") && receiver == QLatin1String("XNestedLoop")) {
            site(at, QStringLiteral("XNestedLoop::exec"), QString());
        } else if (drags.contains(receiver)) {
            if (isGuard)
                site(at, QStringLiteral("the guarded drag"), QString());
            else
                site(at, QString(), QStringLiteral("a drag run past XNestedLoop::exec(QDrag*)"));
        } else if (loops.contains(receiver)) {
            site(
                at, QString(), QStringLiteral("a hand-run event loop: no popup, modal window or drag tells the guard"));
        } else if (!via.isEmpty()
            && (windows.contains(receiver)
                || (via == QLatin1String("::") && kMenuOrDialogName.match(receiver).hasMatch()))) {
            site(at, QStringLiteral("a popup or modal window"), QString());
        } else if (via.isEmpty() && receiver.isEmpty()
            && QRegularExpression(QStringLiteral("^\\s*\\)")).match(rest).hasMatch()) {
            // exec() of the class itself: a dialog's or a context's.
            site(at, QStringLiteral("its own exec"), QString());
        } else if (QRegularExpression(QStringLiteral("^[^)]*[kK]ernel")).match(rest).hasMatch()
            || QRegularExpression(QStringLiteral("^(QApplication|QCoreApplication|QGuiApplication|kernel|app|qApp)$"))
                   .match(receiver)
                   .hasMatch()) {
            // A context's run or the application's own loop.
            continue;
        } else {
            site(at, QString(),
                QStringLiteral("an exec of something the scan cannot tell: make it a popup or modal "
                               "window, or run it through XNestedLoop"));
        }
    }

    const QRegularExpression natives(QStringLiteral("\\bQ(File|Color|Font)Dialog::get\\w+\\s*\\("));
    for (auto it = natives.globalMatch(code); it.hasNext();) {
        site(it.next().capturedStart(), QString(),
            QStringLiteral("a one-call chooser a platform may show natively: use XFileDialog or XNestedLoop::exec"));
    }
    if (!isGuard && QRegularExpression(QStringLiteral("\\b(eventFilter|notify)\\s*\\(")).match(code).hasMatch()) {
        // However the enum is spelt.
        const QRegularExpression close(QStringLiteral("\\bQEvent\\s*::\\s*(?:Type\\s*::\\s*)?Close\\b"));
        for (auto it = close.globalMatch(code); it.hasNext();)
            site(it.next().capturedStart(), QString(), QStringLiteral("a filter handling a close the guard may hold"));
    }
    return sites;
}

TEST(NestedLoopScan, TellsEscapesFromCoveredLoops)
{
    // Each row names what the scan must say of its one site: how it is
    // covered, or why it escapes; a site said for another reason fails it.
    const struct
    {
        const char *name;
        const char *source;
        const char *said; // a part of the covering or the escape
        bool escapes;
    } rows[] = {
        {"library menu", "void f() { XMenu menu; menu.exec_at_mouse_Pos(); }", "the library's menu", false},
        {"plain menu", "void f(QWidget *w) { QMenu menu(w); menu.exec(QCursor::pos()); }", "a popup or modal window",
            false},
        {"dialog made with new", "void f() { auto *d = new QDialog(nullptr); d->exec(); }", "a popup or modal window",
            false},
        {"program dialog", "void f() { DiaEditBookmarks dialog(this); if (dialog.exec() != 1) return; }",
            "a popup or modal window", false},
        {"guarded drag", "void f(QDrag *drag) { XNestedLoop::exec(drag, a, b); }", "XNestedLoop::exec", false},
        {"comment and text", "// drag->exec(x) QEventLoop loop; loop.exec();\nconst char *t = \"loop.exec()\";", "",
            false},
        {"drag past the guard", "void f() { QDrag *drag = new QDrag(this); drag->exec(Qt::CopyAction); }",
            "a drag run past", true},
        {"drag made with auto", "void f() { auto *d = new QDrag(this); d->exec(); }", "a drag run past", true},
        {"hand-run loop", "void f() { QEventLoop loop; loop.exec(); }", "a hand-run event loop", true},
        {"native chooser", "QString f() { return QFileDialog::getOpenFileName(this); }", "natively", true},
        // An item view's own drag of its rows, made by the program: its drag
        // object is a member the file does not declare.
        {"item view drag of a member",
            "void V::startDrag(Qt::DropActions a) { m_drag->setMimeData(mime()); m_drag->exec(a); }", "cannot tell",
            true},
        {"item view drag run through the guard",
            "void V::startDrag(Qt::DropActions a) { auto *drag = new QDrag(this); XNestedLoop::exec(drag, a, "
            "defaultDropAction()); }",
            "XNestedLoop::exec", false},
        {"close filter", "bool F::eventFilter(QObject *o, QEvent *e) { return e->type() == QEvent::Close; }",
            "a filter handling a close", true},
        {"close filter naming the enum",
            "bool F::eventFilter(QObject *o, QEvent *e) { return e->type() == QEvent::Type::Close; }",
            "a filter handling a close", true},
        {"unknown exec", "void f(Thing &thing) { thing.exec(); }", "cannot tell", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<LoopSite> sites = scan(QStringLiteral("f.cpp"), QByteArray(row.source), false);
        if (*row.said == '\0') {
            EXPECT_TRUE(sites.empty());
            continue;
        }
        ASSERT_EQ(sites.size(), 1u);
        EXPECT_EQ(!sites.front().escape.isEmpty(), row.escapes);
        const QString said = row.escapes ? sites.front().escape : sites.front().how;
        EXPECT_TRUE(said.contains(QLatin1String(row.said))) << qPrintable(said);
    }
}

TEST(NestedLoopScan, EveryLoopOfTheTreeIsUnderTheGuard)
{
    const QString root = QStringLiteral(QEL_SOURCE_ROOT);
    std::map<QString, int> covered;
    int files = 0;
    bool guardSeen = false;
    for (const char *top : {"libSrc", "src"}) {
        QDirIterator it(root + QLatin1Char('/') + QString::fromLatin1(top),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.cc")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
            ++files;
            const bool isGuard = path.endsWith(QStringLiteral("/kernelGui/window/XNestedLoop.cpp"));
            guardSeen = guardSeen || isGuard;
            const QString relative = path.mid(root.size() + 1);
            for (const LoopSite &s : scan(relative, f.readAll(), isGuard)) {
                EXPECT_TRUE(s.escape.isEmpty())
                    << qPrintable(s.where) << ": " << qPrintable(s.text) << "\n  " << qPrintable(s.escape);
                if (s.escape.isEmpty())
                    ++covered[s.how];
            }
        }
    }
    ASSERT_TRUE(guardSeen);
    ASSERT_GT(files, 100);
    // The inventory; that the scan found the kinds of loop it is about (a
    // scan that found none would pass every tree) is a floor, not a count.
    for (const auto &entry : covered)
        std::printf("%5d  %s\n", entry.second, qPrintable(entry.first));
    EXPECT_GE(covered[QStringLiteral("the guarded drag")], 1) << "the guard's own drag was not seen";
    EXPECT_GT(covered[QStringLiteral("a popup or modal window")], 10);
    EXPECT_GT(covered[QStringLiteral("XNestedLoop::exec")], 10);
}

} // namespace
