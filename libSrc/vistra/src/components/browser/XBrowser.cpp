/*
 * Text browser for HTML help pages held as Qt resources. Pages are read from ":/..." paths and
 * have their variables filled by a replaceable function; in dark style, each link tag's href and
 * href2 are swapped. linkClicked routes clicks: "#" anchors scroll, resource links load in place
 * and fire the page and surf listeners, http and https links open in the desktop browser, and
 * anything else is dropped. m_currentPage and m_previousPage track the resource shown.
 * m_hoveredLink is set on hover and cleared on release, and serves get_url_roll_over.
 */
#include "qel/vistra/XBrowser.h"

#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/QelVersion.h"
#include "qel/QtToString.h"
#include "qel/SecretMask.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTools.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace qel {

namespace {

const QString kQrc = QStringLiteral("qrc:");

// The last "/" and everything before it; empty without one.
QString upToLastSlash(const QString &text)
{
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    // Example: ":/help/a.html" gives ":/help/".
    return slash < 0 ? QString() : text.left(slash + 1);
}

bool isWeightyVariable(const QString &name)
{
    // These names are set in bold in the environment table.
    static const QStringList weighty = {QStringLiteral("PATH"), QStringLiteral("QELPATH"),
        QStringLiteral("QELTESTING"), QStringLiteral("USERNAME"), QStringLiteral("QTDIR"), QStringLiteral("HOME"),
        QStringLiteral("HOMEPATH"), QStringLiteral("HOMEDRIVE")};
    return weighty.contains(name);
}

QString environmentTable()
{
    const QMap<QString, QString> variables = getEnvironmentMap();
    QString table = QStringLiteral("<table>");
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        const QString cell = QStringLiteral("<td style=\"font-size:12px;font-weight:%1;\">")
                                 .arg(isWeightyVariable(it.key()) ? 800 : 400);
        // Name and value are both HTML-escaped, and the value first passes through
        // secret::maskedValue.
        table += QStringLiteral("<tr>") + cell + it.key().toHtmlEscaped() + QStringLiteral("</td>") + cell
            + secret::maskedValue(it.key(), it.value()).toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    return table + QStringLiteral("</table>");
}

QString styleBlock()
{
    const QString css = QStringLiteral("<style>\nbody {\nbackground-color:green;\nfont-size:24px;\n}\n</style>\n");
    logTest("css:$", css);
    return css;
}

// Its single "$" is the placeholder that standardFileNotFound fills with the escaped path.
const char *const kNotFoundPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n"
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
    "<title>Qelvane-404</title>\n"
    "<style type=\"text/css\">\nbody { background-color: red; color: yellow; }\n</style>\n"
    "</head>\n<body>\n<br><br><br><br><br><br>\n"
    "<center><h1>404 - file not found</h1></center>\n"
    "<center><h2>$</h2></center>\n"
    "<br>\n"
    "<center><h3>Have you put in all resources with Qt-resource-compiler ?</h3></center>\n"
    "</body>\n</html>\n";

} // namespace

// Supplies the date used for CurrentDate; it can be reassigned, and an empty function falls back
// to the system date.
std::function<QDate()> XBrowser::today = [] { return QDate::currentDate(); };

XBrowser::XBrowser()
    : XEventPropagation<XBrowser>(this)
    , m_replaceVar(&XBrowser::standardVariableReplacement)
    , m_fileNotFound(&XBrowser::standardFileNotFound)
{
    if (XTools::isDebug())
        logDebug("XBrowser::XBrowser");
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { linkClicked(url); });
    // Kept for get_url_roll_over; mouseReleaseEvent clears it.
    connect(this, QOverload<const QUrl &>::of(&QTextBrowser::highlighted), this,
        [this](const QUrl &url) { m_hoveredLink = url; });
    connect(this, &QTextBrowser::sourceChanged, this, [] {
        if (XTools::isDebug())
            logTest("XBrowser::XBrowser, source changed !");
    });
}

XBrowser::~XBrowser()
{
    if (XTools::isDebug())
        logDebug("XBrowser::~XBrowser");
}

QString XBrowser::preparePage(const QString &contents, bool swapWithoutVariables) const
{
    QString page = contents;
    if (m_replaceVar)
        page = replace_variables(page, m_replaceVar);
    // The dark swap runs only in dark style, and only when variables are being replaced or the
    // caller asks for it; setResourceHTML asks, linkClicked does not.
    if ((m_replaceVar || swapWithoutVariables) && KernelGUI::isQelStyleDark())
        page = replaceStyleSheet(page);
    return page;
}

void XBrowser::setResourceHTML(const QString &path, bool setBase)
{
    if (XTools::isDebug())
        logDebug("XBrowser::setResourceHTML, strFile:'$'", path);
    // Both are set to the path, so loading a fresh page starts a new history and fires no surf
    // event.
    m_previousPage = path;
    m_currentPage = path;
    // The base is set before the HTML, so relative style sheets and pictures resolve against the
    // page's folder.
    if (setBase && path.contains(QLatin1Char('/')))
        this->setBase(upToLastSlash(path));
    setHtml(preparePage(readAsciiFile(path), true));
}

void XBrowser::linkClicked(const QUrl &url)
{
    QString text = url.toString();
    if (XTools::isDebug())
        logTest("XBrowser::XBrowser, anchorClicked, url:$", qt::toString(url));
    // A jump inside the page shown, not a page of its own.
    if (text.startsWith(QLatin1Char('#'))) {
        scrollToAnchor(url.fragment());
        return;
    }
    // The "http" prefix also covers https. Example: with ":/help/a.html" shown and link "b.html",
    // mid(1, slash) gives "/help/", the text becomes "/help/b.html" and then "qrc:/help/b.html".
    // If the shown page has no "/", the link is left as it is.
    if (!text.startsWith(kQrc) && !text.startsWith(QLatin1String("http"))) {
        // Relative to the folder of the page shown.
        const int slash = m_currentPage.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            text = m_currentPage.mid(1, slash) + text;
            text.prepend(text.startsWith(QLatin1Char('/')) ? kQrc : kQrc + QLatin1Char('/'));
        }
    }
    // Relative links that could not be resolved also end up here; openOutside drops them because
    // their scheme is empty.
    if (!text.startsWith(kQrc)) {
        openOutside(url);
        return;
    }
    // The special hook sees the full qrc text, fragment included; a true result means it handled
    // the link.
    if (m_urlSpecial && m_urlSpecial(text))
        return;
    // "page.html#part" shows the page, then jumps to the part.
    const int hash = text.indexOf(QLatin1Char('#'));
    const QString fragment = hash < 0 ? QString() : text.mid(hash + 1);
    if (hash >= 0)
        text.truncate(hash);
    // Drops "qrc" and keeps ":/...": "qrc:/help/b.html" gives ":/help/b.html".
    const QString resource = text.mid(3);
    QString contents = readAsciiFile(resource);
    if (!contents.isEmpty()) {
        // With no replacement function, the page is shown raw, without the dark swap.
        if (m_replaceVar)
            contents = preparePage(contents, false);
    } else {
        logError("XBrowser::anchorClicked, sContents.isEmpty()");
        // A missing page still becomes the current page below, so the history records the failed
        // target.
        contents = m_fileNotFound ? m_fileNotFound(resource) : standardFileNotFound(resource);
    }
    // Base first, then content, then scroll: the anchor only exists once the page is set.
    set_Base_FromHTML(text);
    setHtml(contents);
    if (!fragment.isEmpty())
        scrollToAnchor(fragment);
    // Updated after showing, so the surf item pairs the old page with the new one.
    m_previousPage = m_currentPage;
    m_currentPage = resource;
    listenerPageShown.fire(resource);
    listenerSurf.fire(SurfItem{m_previousPage, m_currentPage});
}

void XBrowser::openOutside(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Other schemes, such as mailto or file, are logged and not opened.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        logWarn("XBrowser::anchorClicked, '$' not followed: only http and https links leave the program",
            qt::toString(url));
        return;
    }
    logDebug("XBrowser::anchorClicked, url:'$'", qt::toString(url));
    // Qt hands the encoded URL to xdg-open as one argument, without a shell.
    QDesktopServices::openUrl(url);
}

void XBrowser::set_Base_FromHTML(const QString &pathOrLink)
{
    if (XTools::isDebug())
        logDebug("XBrowser::set_Base_FromHTML, strFile:'$'", pathOrLink);
    // A path without "/" keeps the old base.
    if (pathOrLink.contains(QLatin1Char('/')))
        setBase(upToLastSlash(pathOrLink));
}

void XBrowser::setBase(const QString &base)
{
    // ":/a/" is no valid URL, so nothing would resolve against it: resource
    // folders become "qrc:/a/", which the document loads style sheets and
    // pictures from.
    document()->setBaseUrl(QUrl(base.startsWith(QLatin1String(":/")) ? QLatin1String("qrc") + base : base));
}

void XBrowser::setDocMargin(int margin)
{
    QTextDocument *doc = document();
    if (!doc) {
        logWarn("XBrowser::setDocMargin, doc == nullptr");
        return;
    }
    doc->setDocumentMargin(margin);
}

QString XBrowser::currentHtmlTitle() const
{
    const QTextDocument *doc = document();
    return doc ? doc->metaInformation(QTextDocument::DocumentTitle) : QString();
}

QUrl XBrowser::get_url_roll_over(const QPoint &point) const
{
    const QTextDocument *doc = document();
    QEL_CHECK_NULL(doc);
    const int position = cursorForPosition(point).position();
    if (position < 0)
        return QUrl();
    // A link is reported only while the block under the point has text; the link itself comes from
    // the highlighted signal.
    return doc->findBlock(position).text().isEmpty() ? QUrl() : m_hoveredLink;
}

void XBrowser::showFileNotFound(const QString &path)
{
    setHtml(m_fileNotFound ? m_fileNotFound(path) : standardFileNotFound(path));
}

QString XBrowser::dateText(const QDate &date)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Okt",
        "Nov", "Dec"};
    const int month = date.month();
    const QString name = month >= 1 && month <= 12 ? QString::fromLatin1(months[month - 1]) : QStringLiteral("???");
    return QStringLiteral("%1 %2 %3").arg(name).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString XBrowser::standardVariableReplacement(const QString &name)
{
    // Lookup order is the three built-in names, then the environment, then #ENV and #CSS; an
    // unknown name comes back unchanged.
    if (name == QLatin1String("QelVersion"))
        return QelVersion::getVersion();
    if (name == QLatin1String("BuildTimeStamp"))
        return QelVersion::getTimestamp_Date();
    if (name == QLatin1String("CurrentDate"))
        return dateText(today ? today() : QDate::currentDate());
    const QString value = getEnv(name);
    if (!value.isEmpty())
        return value;
    if (name == QLatin1String("#ENV"))
        return environmentTable();
    if (name == QLatin1String("#CSS"))
        return styleBlock();
    return name;
}

QString XBrowser::standardFileNotFound(const QString &path)
{
    QString page = QString::fromLatin1(kNotFoundPage);
    // Only the first "$" is replaced.
    const int dollar = page.indexOf(QLatin1Char('$'));
    return page.replace(dollar, 1, path.toHtmlEscaped());
}

QString XBrowser::replaceStyleSheet(const QString &page)
{
    static const QString linkTag = QStringLiteral("<link");
    QString out;
    out.reserve(page.size());
    int i = 0;
    while (i < page.size()) {
        // Each "<link" tag runs to the next ">", or to the end of the page if none follows.
        const int start = page.indexOf(linkTag, i);
        if (start < 0) {
            out += page.midRef(i);
            break;
        }
        out += page.midRef(i, start - i);
        const int close = page.indexOf(QLatin1Char('>'), start);
        const int end = close < 0 ? page.size() : close + 1;
        const QString tag = page.mid(start, end - start);
        const std::unique_ptr<XNode> node(XNode::parseString(tag, nullptr, false));
        // An unparseable tag gives up only its "<", and scanning resumes one character later, so
        // the rest is copied as plain text and the loop always advances.
        if (!node) {
            logDebug("XBrowser::replaceStyleSheet, problems with '$'", tag);
            out += QLatin1Char('<');
            i = start + 1;
            continue;
        }
        // Swaps the two attributes: href="light.css" href2="dark.css" comes out as href="dark.css"
        // href2="light.css".
        const QString href = node->getString(QStringLiteral("href"));
        node->setString(QStringLiteral("href"), node->getString(QStringLiteral("href2")));
        node->setString(QStringLiteral("href2"), href);
        out += node->allAsString(0);
        i = end;
    }
    return out;
}

bool XBrowser::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QTextBrowser::event(e);
}

void XBrowser::mousePressEvent(QMouseEvent *e)
{
    if (XTools::isDebug())
        logDebug("XBrowser::mousePressEvent, current title:$", currentHtmlTitle());
    // Listeners see the press before QTextBrowser handles it.
    listenerMousePress.fire(XMouseEvent(this, e));
    QTextBrowser::mousePressEvent(e);
}

void XBrowser::mouseReleaseEvent(QMouseEvent *e)
{
    if (XTools::isDebug())
        logDebug("XBrowser::mouseReleaseEvent, current title:$", currentHtmlTitle());
    // Once cleared, a roll-over query finds no link until the next highlight.
    m_hoveredLink = QUrl();
    listenerMouseRelease.fire(XMouseEvent(this, e));
    QTextBrowser::mouseReleaseEvent(e);
}

void XBrowser::mouseMoveEvent(QMouseEvent *e)
{
    listenerMouseMove.fire(XMouseEvent(this, e));
    QTextBrowser::mouseMoveEvent(e);
}

void XBrowser::contextMenuEvent(QContextMenuEvent *e)
{
    if (XTools::isDebug())
        logDebug("XBrowser::contextMenuEvent");
    // With no listener the default menu shows; otherwise the listeners take the event and no
    // default menu appears.
    if (listenerContextMenu.size() == 0) {
        QTextBrowser::contextMenuEvent(e);
        return;
    }
    listenerContextMenu.fire(e);
}

} // namespace qel
