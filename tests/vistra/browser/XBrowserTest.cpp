/*
 * Exercises XBrowser through its public entry points: pages are loaded by path with
 * setResourceHTML, links are fed by emitting anchorClicked directly, and the listener lists report
 * what the browser did. Helper types swap process-wide hooks for the span of one test and restore
 * them in their destructors. These hooks are the QDesktopServices URL handlers and the static
 * XBrowser::today function, and restoring them keeps later tests in the same program unaffected. A
 * subclass records the style sheets that loadResource is asked for, showing which sheet a page
 * actually pulled in. Paths under :/a/ name Qt resource pages whose titles and texts the
 * assertions rely on.
 */
#include "kit/LogCapture.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/PrintQString.h"

#include "qel/Environment.h"
#include "qel/LogMessage.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XBrowser.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using qel::XBrowser;

namespace {

// Stands in for the desktop's opener: records what reaches it.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Filled by open in call order, so a test can compare the exact sequence of URLs handed out.
    QList<QUrl> urls;
public slots:
    // Its name must match the "open" string given to setUrlHandler, which calls it by name;
    // renaming it would stop URLs from reaching the recorder.
    void open(const QUrl &url) { urls << url; }
};

// Registers the recorder for the schemes a page might name, for the life of the object.
class OpenerScope
{
public:
    // Every listed scheme is routed to the recorder, so a link the browser passes to
    // QDesktopServices is captured rather than opened.
    OpenerScope()
    {
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    // Unsetting each scheme matters: otherwise later tests would still route URLs to this
    // destroyed recorder.
    ~OpenerScope()
    {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // A copy would register nothing, yet its destructor would unset the same schemes, so copying
    // is deleted.
    OpenerScope(const OpenerScope &) = delete;
    OpenerScope &operator=(const OpenerScope &) = delete;

    // Lists schemes beyond http(s) so the tests can show that refused links never reach the
    // opener.
    const QStringList schemes = {"http", "https", "file", "javascript", "data", "mailto", "ftp"};
    UrlRecorder recorder;
};

// Records every navigation listener call in order.
struct Navigation
{
    // Both listeners capture this, so the Navigation must live as long as the browser can fire;
    // entries read "shown <path>" or "surf <previous> > <current>".
    explicit Navigation(XBrowser &b)
    {
        b.listenerPageShown += [this](const QString &p) { calls << "shown " + p; };
        b.listenerSurf += [this](const XBrowser::SurfItem &s) { calls << "surf " + s.previous + " > " + s.current; };
    }
    QStringList calls;
};

// The style sheets the document asks for while a page is shown.
class RecordingBrowser : public XBrowser
{
public:
    // Resource names of each style sheet request, in order, across every page this browser loads.
    QStringList sheets;

protected:
    // Only style sheet requests are recorded, but every request is forwarded to XBrowser so pages
    // still load as usual.
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type == QTextDocument::StyleSheetResource)
            sheets << name.toString();
        return XBrowser::loadResource(type, name);
    }
};

// Pins XBrowser::today to one date for its scope so CurrentDate output is repeatable; the previous
// function comes back on destruction, and copying is deleted so it is restored exactly once.
class DateScope
{
public:
    explicit DateScope(const QDate &d) : m_saved(XBrowser::today) { XBrowser::today = [d] { return d; }; }
    ~DateScope() { XBrowser::today = m_saved; }
    DateScope(const DateScope &) = delete;
    DateScope &operator=(const DateScope &) = delete;

private:
    std::function<QDate()> m_saved;
};


} // namespace

// Relative links resolve against the directory of the current page: from :/a/b.html the link
// c.html becomes :/a/c.html, and the base URL becomes qrc:/a/. Each followed link fires the shown
// listener first, then surf with the old and new paths.
TEST(XBrowser, RelativeAndResourceLinksLoadPagesAndReportEachStep)
{
    XBrowser browser;
    browser.setOpenLinks(false);
    Navigation nav(browser);
    browser.setResourceHTML(":/a/b.html", true);
    EXPECT_TRUE(nav.calls.isEmpty()) << "loading a page fires nothing";
    EXPECT_EQ(browser.currentHtmlTitle(), "Page B");

    emit browser.anchorClicked(QUrl("c.html"));
    EXPECT_EQ(nav.calls, QStringList({"shown :/a/c.html", "surf :/a/b.html > :/a/c.html"}));
    EXPECT_EQ(browser.currentHtmlTitle(), "Page C");
    EXPECT_EQ(browser.document()->baseUrl(), QUrl("qrc:/a/"));

    nav.calls.clear();
    emit browser.anchorClicked(QUrl("qrc:/a/b.html"));
    EXPECT_EQ(nav.calls, QStringList({"shown :/a/b.html", "surf :/a/c.html > :/a/b.html"}));
    EXPECT_TRUE(browser.toPlainText().contains("page b"));

    // Anchors: a jump inside the page is no navigation; a page with a part is the page.
    nav.calls.clear();
    // A bare fragment keeps the page and fires nothing, while c.html#end is treated as c.html
    // alone.
    emit browser.anchorClicked(QUrl("#end"));
    EXPECT_TRUE(nav.calls.isEmpty());
    EXPECT_EQ(browser.currentHtmlTitle(), "Page B");
    emit browser.anchorClicked(QUrl("c.html#end"));
    EXPECT_EQ(nav.calls, QStringList({"shown :/a/c.html", "surf :/a/b.html > :/a/c.html"}));
    EXPECT_EQ(browser.currentHtmlTitle(), "Page C");
}

// Only http and https links go to the opener, in the order clicked; the page, its HTML and the
// navigation listeners are left untouched, and the click is logged at debug level.
TEST(XBrowser, OnlyWebLinksLeaveTheProgram)
{
    OpenerScope opener;
    XBrowser browser;
    browser.setOpenLinks(false);
    Navigation nav(browser);
    browser.setResourceHTML(":/a/b.html", true);
    const QString before = browser.toHtml();
    kit::LogCapture log;
    emit browser.anchorClicked(QUrl("https://example.org/a?b=1"));
    emit browser.anchorClicked(QUrl("http://example.org/"));
    EXPECT_EQ(opener.recorder.urls, QList<QUrl>({QUrl("https://example.org/a?b=1"), QUrl("http://example.org/")}));
    EXPECT_TRUE(nav.calls.isEmpty());
    EXPECT_EQ(browser.toHtml(), before) << "the page stays";
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XBrowser::anchorClicked, url:'https://example.org/a?b=1'"));

    // Without a "/" in the page path nothing makes a link relative: any scheme
    // but http(s) would reach the opener here, and is refused.
    opener.recorder.urls.clear();
    browser.setResourceHTML("plain.html", false);
    for (const QString link : {"javascript:x", "file:///etc/passwd", "data:text/html,<b>x</b>", "mailto:a@b.c",
             "httpx:y", "c.html"}) {
        log.clear();
        emit browser.anchorClicked(QUrl(link));
        // The log is cleared per link, so each refused link must add exactly one warning
        // containing "not followed".
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).filter("not followed").size(), 1) << qPrintable(link);
    }
    // The streamed text shows the first URL that reached the opener, if any, to make a failure
    // readable.
    EXPECT_TRUE(opener.recorder.urls.isEmpty()) << qPrintable(opener.recorder.urls.value(0).toString());
    EXPECT_TRUE(nav.calls.isEmpty());
}

// The special treatment function receives the resolved link (qrc:/a/c.html, not c.html). Returning
// true means it handled the link, so no page loads and no listener fires.
TEST(XBrowser, SpecialLinkFunctionKeepsThePage)
{
    XBrowser browser;
    Navigation nav(browser);
    browser.setResourceHTML(":/a/b.html", true);
    QStringList asked;
    browser.setUrlSpecialTreatment([&asked](QString link) {
        asked << link;
        return link.endsWith("c.html");
    });
    emit browser.anchorClicked(QUrl("c.html"));
    EXPECT_EQ(asked, QStringList({"qrc:/a/c.html"}));
    EXPECT_TRUE(nav.calls.isEmpty());
    EXPECT_EQ(browser.currentHtmlTitle(), "Page B");
    // Expected to report true while a function is installed.
    EXPECT_TRUE(browser.urlSpecialTreatment());
    emit browser.anchorClicked(QUrl("b.html"));
    // b.html is declined (false), so it loads and fires both listeners.
    EXPECT_EQ(nav.calls.size(), 2) << "a link the function declines is loaded";
}

// Following a link to a missing page logs an error and shows the built-in page titled Qelvane-404,
// with the resolved path in its text.
TEST(XBrowser, MissingPagesShowTheEscapedNotFoundPage)
{
    XBrowser browser;
    Navigation nav(browser);
    browser.setResourceHTML(":/a/b.html", true);
    kit::LogCapture log;
    emit browser.anchorClicked(QUrl("missing.html"));
    EXPECT_EQ(browser.currentHtmlTitle(), "Qelvane-404");
    EXPECT_TRUE(browser.toPlainText().contains("404 - file not found"));
    EXPECT_TRUE(browser.toPlainText().contains(":/a/missing.html"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XBrowser::anchorClicked, sContents.isEmpty()"));
    EXPECT_EQ(nav.calls, QStringList({"shown :/a/missing.html", "surf :/a/b.html > :/a/missing.html"}))
        << "paths and listeners advance as for a found page";

    // The path is HTML-escaped inside the page, so markup in it shows as text: '<' becomes &lt;,
    // '&' becomes &amp;, and no img tag survives.
    const QString page = XBrowser::standardFileNotFound(":/x/<img src=x>&.html");
    EXPECT_TRUE(page.contains("<h2>:/x/&lt;img src=x&gt;&amp;.html</h2>")) << qPrintable(page);
    EXPECT_FALSE(page.contains("<img"));
    EXPECT_TRUE(page.contains("body { background-color: red; color: yellow; }"));
    browser.showFileNotFound(":/x/<b>&");
    EXPECT_TRUE(browser.toPlainText().contains(":/x/<b>&")) << "shown as text";

    // A custom not-found function replaces the built-in page; it receives the resolved path and
    // must escape it itself.
    browser.setFileNotFound([](const QString &p) { return "<p>gone: " + p.toHtmlEscaped() + "</p>"; });
    emit browser.anchorClicked(QUrl("other.html"));
    EXPECT_EQ(browser.toPlainText(), "gone: :/a/other.html");
    browser.setFileNotFound(nullptr);
    emit browser.anchorClicked(QUrl("third.html"));
    EXPECT_EQ(browser.currentHtmlTitle(), "Qelvane-404") << "an empty function falls back to the built-in page";
}

// Loading a nonexistent path shows an empty document and fires nothing. The path is still
// remembered: the next link reports none.html as previous.
TEST(XBrowser, LoadingAMissingFileShowsAnEmptyPage)
{
    XBrowser browser;
    Navigation nav(browser);
    browser.setResourceHTML(":/a/b.html", true);
    browser.setResourceHTML(":/a/none.html", true);
    EXPECT_TRUE(browser.toPlainText().isEmpty());
    EXPECT_TRUE(nav.calls.isEmpty());
    emit browser.anchorClicked(QUrl("c.html"));
    // Entry 0 is the "shown" call; entry 1 is the surf call.
    EXPECT_EQ(nav.calls.value(1), "surf :/a/none.html > :/a/c.html");
}

TEST(XBrowser, StandardVariables)
{
    EXPECT_EQ(XBrowser::dateText(QDate(2026, 10, 5)), "Okt 5 2026");
    EXPECT_EQ(XBrowser::dateText(QDate(2025, 1, 31)), "Jan 31 2025");
    EXPECT_EQ(XBrowser::dateText(QDate(999, 12, 1)), "Dec 1 0999");
    EXPECT_EQ(XBrowser::dateText(QDate()), "??? 0 0000");
    {
        // Scoped so that the real today function returns right after the check.
        DateScope october(QDate(2026, 10, 5));
        EXPECT_EQ(XBrowser::standardVariableReplacement("CurrentDate"), "Okt 5 2026");
    }
    EXPECT_FALSE(XBrowser::standardVariableReplacement("QelVersion").isEmpty());
    EXPECT_FALSE(XBrowser::standardVariableReplacement("BuildTimeStamp").isEmpty());
    // Names that are not built in fall through to the environment; an unset name comes back as the
    // bare name.
    qel::setEnv("QEL_BROWSER_VALUE", "v1");
    EXPECT_EQ(XBrowser::standardVariableReplacement("QEL_BROWSER_VALUE"), "v1");
    EXPECT_EQ(XBrowser::standardVariableReplacement("QEL_BROWSER_UNSET"), "QEL_BROWSER_UNSET");

    QTemporaryDir dir;
    const QString file = dir.filePath("vars.html");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The page ends with an open "$(" that has no closing parenthesis.
    f.write("<p>$(CurrentDate)|$(QEL_BROWSER_UNSET)|$(QEL_BROWSER_VALUE)|$(</p>");
    f.close();
    DateScope october(QDate(2026, 10, 5));
    XBrowser browser;
    browser.setResourceHTML(file, true);
    // Inside a page, a name whose replacement equals the name is left as written, "$( )" included,
    // although standardVariableReplacement alone returns the bare name.
    EXPECT_EQ(browser.toPlainText(), "Okt 5 2026|$(QEL_BROWSER_UNSET)|v1|") << "an open \"$(\" ends the page";
    // A null replacer turns substitution off: the file shows verbatim, trailing "$(" included.
    browser.setReplaceVar(nullptr);
    browser.setResourceHTML(file, true);
    EXPECT_EQ(browser.toPlainText(), "$(CurrentDate)|$(QEL_BROWSER_UNSET)|$(QEL_BROWSER_VALUE)|$(");
    // A custom replacer is used for every name, even unset ones, and the open "$(" at the end is
    // still dropped.
    browser.setReplaceVar([](const QString &name) { return "[" + name + "]"; });
    browser.setResourceHTML(file, true);
    EXPECT_EQ(browser.toPlainText(), "[CurrentDate]|[QEL_BROWSER_UNSET]|[QEL_BROWSER_VALUE]|");
}

// #ENV yields a table with one row per environment variable, sorted by name, with values escaped.
// PATH and HOME rows use font weight 800 instead of 400, and the API token variable shows ***
// instead of its value.
TEST(XBrowser, EnvironmentTableIsSortedWeightedAndEscaped)
{
    qel::setEnv("QEL_BROWSER_HTML", "<b>&");
    qel::setEnv("QEL_BROWSER_API_TOKEN", "s3cr3t");
    const QString table = XBrowser::standardVariableReplacement("#ENV");
    ASSERT_TRUE(table.startsWith("<table><tr>")) << qPrintable(table.left(80));
    ASSERT_TRUE(table.endsWith("</tr></table>"));
    const QString light = "<td style=\"font-size:12px;font-weight:400;\">";
    const QString heavy = "<td style=\"font-size:12px;font-weight:800;\">";
    EXPECT_TRUE(table.contains("<tr>" + light + "QEL_BROWSER_HTML</td>" + light + "&lt;b&gt;&amp;</td></tr>"));
    EXPECT_TRUE(table.contains("<tr>" + heavy + "PATH</td>" + heavy));
    EXPECT_TRUE(table.contains("<tr>" + heavy + "HOME</td>" + heavy));
    EXPECT_TRUE(table.contains("QEL_BROWSER_API_TOKEN</td>" + light + "***</td>"));
    EXPECT_FALSE(table.contains("s3cr3t"));

    QStringList names;
    // Captures the first cell of each row, which holds the variable name.
    const QRegularExpression row("<tr><td[^>]*>([^<]*)</td>");
    for (auto it = row.globalMatch(table); it.hasNext();)
        names << it.next().captured(1);
    // Matching the map size shows that no variable was dropped or listed twice.
    EXPECT_EQ(names.size(), qel::getEnvironmentMap().size());
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted) << "by code unit: upper case before lower case";
}

// #CSS returns a fixed style block and also logs it at test level, prefixed with "css:".
TEST(XBrowser, StyleBlockIsWrittenAndLogged)
{
    kit::LogCapture log;
    const QString css = "<style>\nbody {\nbackground-color:green;\nfont-size:24px;\n}\n</style>\n";
    EXPECT_EQ(XBrowser::standardVariableReplacement("#CSS"), css);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, "css:" + css));
}

// replaceStyleSheet swaps href and href2 on each <link> that parses as XML and rewrites the tag
// through the XML writer. Tags that don't parse, unclosed tags and upper-case LINK are left byte
// for byte. A missing href2 leaves href empty.
TEST(XBrowser, DarkStyleSwapsTheStyleSheetLinks)
{
    const struct
    {
        const char *name;
        QString page;
        QString expected;
    } rows[] = {
        // Written back by the XML writer: attributes in its order, a line feed after the tag.
        {"swapped", "a<link rel=\"stylesheet\" href=\"l.css\" href2=\"d.css\"/>b",
            "a<link href=\"d.css\" href2=\"l.css\" rel=\"stylesheet\" />\nb"},
        {"no href2", "<link href=\"l.css\"/>", "<link href=\"\" href2=\"l.css\" />\n"},
        {"two tags", "<link href=\"1\" href2=\"2\"/><link href=\"3\" href2=\"4\"></link>",
            "<link href=\"2\" href2=\"1\" />\n<link href=\"3\" href2=\"4\"></link>"},
        {"escaped", "<link href=\"a&amp;b\" href2=\"&quot;\"/>", "<link href=\"&quot;\" href2=\"a&amp;b\" />\n"},
        {"not XML", "<link href=\"l.css\">x", "<link href=\"l.css\">x"},
        {"unclosed", "x<link href=\"l.css\"", "x<link href=\"l.css\""},
        {"no link", "<p>linked</p>", "<p>linked</p>"},
        {"case", "<LINK href=\"a\" href2=\"b\"/>", "<LINK href=\"a\" href2=\"b\"/>"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(XBrowser::replaceStyleSheet(r.page), r.expected) << r.name;

    // light is built before DarkStyleScope and so loads light.css. browser loads the same page
    // three times under dark style: with variables, without them, and by following a link.
    RecordingBrowser light;
    light.setResourceHTML(":/a/styled.html", true);
    kit::DarkStyleScope dark;
    RecordingBrowser browser;
    browser.setResourceHTML(":/a/styled.html", true);
    browser.setReplaceVar(nullptr);
    browser.setResourceHTML(":/a/styled.html", true);
    emit browser.anchorClicked(QUrl("styled.html"));
    ASSERT_EQ(light.sheets.size(), 1) << qPrintable(light.sheets.join("|"));
    EXPECT_TRUE(light.sheets[0].endsWith("/a/light.css")) << qPrintable(light.sheets[0]);
    // There are three requests, one per load, and the third reverts to light.css because
    // substitution was switched off before the link was followed.
    ASSERT_EQ(browser.sheets.size(), 3);
    EXPECT_TRUE(browser.sheets[0].endsWith("/a/dark.css")) << qPrintable(browser.sheets[0]);
    EXPECT_TRUE(browser.sheets[1].endsWith("/a/dark.css")) << "loading swaps also without variables";
    EXPECT_TRUE(browser.sheets[2].endsWith("/a/light.css")) << "a followed link swaps only with variables";
}

// With no listener, a right click shows the standard menu. Once listenerContextMenu holds a
// listener, the listener gets the event at the viewport position and no menu appears. Disabling
// the list suppresses both.
TEST(XBrowser, ContextMenuListReplacesTheStandardMenu)
{
    XBrowser browser;
    browser.setPlainText("some text");
    browser.resize(200, 100);
    browser.show();
    // The standard menu pops up without blocking.
    auto closeMenu = [] {
        // Closes any open popup and reports whether one was there, so a menu left open cannot
        // disturb later steps.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu)
            menu->close();
        return menu != nullptr;
    };
    auto rightClick = [&browser] {
        // sendEvent delivers synchronously, so the menu or the listener has already run when it
        // returns.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), browser.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(browser.viewport(), &event);
    };
    rightClick();
    EXPECT_TRUE(closeMenu()) << "the standard menu";

    int calls = 0;
    browser.listenerContextMenu += [&calls](QContextMenuEvent *e) {
        ++calls;
        EXPECT_EQ(e->pos(), QPoint(5, 5));
    };
    rightClick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(closeMenu()) << "no standard menu";
    browser.listenerContextMenu.enable(false);
    rightClick();
    EXPECT_EQ(calls, 1) << "a switched-off list does nothing";
    EXPECT_FALSE(closeMenu()) << "and shows no menu";
}

// The rollover URL is taken from the highlighted signal and cleared on mouse release. Press and
// release reach their listener lists even far from any link, here at 280,180 in a 300x200 widget.
TEST(XBrowser, RollOverLinkAndMouseLists)
{
    XBrowser browser;
    browser.setHtml("<p><a href=\"http://example.org/\">a link with words</a></p><p></p>");
    browser.resize(300, 200);
    browser.show();
    QStringList calls;
    browser.listenerMousePress += [&calls](const qel::XMouseEvent &) { calls << "press"; };
    browser.listenerMouseRelease += [&calls](const qel::XMouseEvent &) { calls << "release"; };
    // A point just right of the first cursor position, inside the link text.
    const QPoint onText = browser.cursorRect(QTextCursor(browser.document())).center() + QPoint(10, 0);
    EXPECT_TRUE(browser.get_url_roll_over(onText).isEmpty());
    emit browser.highlighted(QUrl("http://example.org/"));
    EXPECT_EQ(browser.get_url_roll_over(onText), QUrl("http://example.org/"));
    QTest::mousePress(browser.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(280, 180));
    QTest::mouseRelease(browser.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(280, 180));
    EXPECT_EQ(calls, QStringList({"press", "release"}));
    EXPECT_TRUE(browser.get_url_roll_over(onText).isEmpty()) << "cleared by the release";
}

// Loads a binary page, a page whose replacer re-creates variables, and a 20 MB page, checking
// their text, layout and lookup count.
TEST(XBrowser, HostilePagesLoadWithoutHarm)
{
    QTemporaryDir dir;
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    // 64 KB of non-text bytes written as they are.
    QByteArray binary(1 << 16, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 131) & 0xff);
    // 20 MB of text with a variable, an open "$(" and a link tag every 64 KB.
    QByteArray big;
    big.reserve(21 << 20);
    const QByteArray filler(64 << 10, 'x');
    int paragraphs = 0;
    for (; big.size() < (20 << 20); ++paragraphs)
        big += "<p>$(HOME) $(#CSS) <link href=\"a\" href2=\"b\"/> " + filler + "</p>\n";
    big += "$(";
    XBrowser browser;
    browser.setResourceHTML(write("binary.html", binary), true);
    // The replacer returns a new variable for every name, so its output must not be scanned again,
    // or substitution would never end.
    browser.setReplaceVar([](const QString &name) { return "$(" + name + ")"; });
    browser.setResourceHTML(write("self.html", "<p>$(SELF) $(A$(B)) $($() $(</p>"), true);
    EXPECT_EQ(browser.toPlainText(), "$(SELF) $(A$B)) $($) ");
    // One pass over the page: each variable is looked up once, what a value
    // brings in is not looked at again.
    int lookups = 0;
    browser.setReplaceVar([&lookups](const QString &name) {
        ++lookups;
        return XBrowser::standardVariableReplacement(name);
    });
    kit::DarkStyleScope dark;
    browser.setResourceHTML(write("big.html", big), true);
    // About 320 paragraphs are laid out, so more than 300 blocks shows the whole page was loaded.
    EXPECT_GT(browser.document()->blockCount(), 300);
    // Each paragraph costs two lookups, $(HOME) and $(#CSS). The text that #CSS brings in is not
    // scanned, and the trailing "$(" costs none.
    EXPECT_EQ(lookups, 2 * paragraphs);
}

#include "XBrowserTest.moc"
