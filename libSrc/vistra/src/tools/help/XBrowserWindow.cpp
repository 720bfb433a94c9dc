/*
 * Shows HTML pages from Qt resources in a help window with back, forward and home buttons, or with
 * a single OK button. showHelp builds the window, then setHomeHTML, setupGui and setStartHTML run
 * in that order. Links the browser surfs to are added to m_history, which also decides which
 * buttons are enabled. The context menu copies or web-searches the selection and opens or copies
 * http/https links. Two settings are shared by all windows: the about-area flag, and the search
 * address template, which is read and written under its own mutex.
 */
#include "qel/vistra/XBrowserWindow.h"

#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace qel {

namespace {

// Set through setClickOnAboutArea for every window; when off, aboutAreaMouseMove changes no
// cursor.
bool flagClickOnAboutArea = false;

// Pixels from the top of a page that belong to the about area.
constexpr int kAboutAreaHeight = 64;
// Milliseconds after setup before the OK button takes the focus.
constexpr unsigned kOkFocusDelayMs = 500;

QMutex &searchTemplateMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &searchTemplate()
{
    // Initialised on first use from the default template; the first "$" marks where the search
    // text goes.
    static QString address = XBrowserWindow::defaultWebSearchTemplate;
    return address;
}

bool isWebUrl(const QUrl &url)
{
    // Only valid http and https addresses pass, which gates both "Open URL" and the search.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString iconPath(const QString &name)
{
    // For example, "left.svg" becomes ":/res/icons/dark/left.svg" in the dark style.
    return (XTools::isQelStyleDark() ? QStringLiteral(":/res/icons/dark/") : QStringLiteral(":/res/icons/")) + name;
}

} // namespace

const QString XBrowserWindow::defaultWebSearchTemplate = QStringLiteral("https://duckduckgo.com/?q=$");

void XBrowserWindow::setClickOnAboutArea(bool on)
{
    flagClickOnAboutArea = on;
}

void XBrowserWindow::setWebSearchTemplate(const QString &address)
{
    QMutexLocker lock(&searchTemplateMutex());
    searchTemplate() = address;
}

QString XBrowserWindow::webSearchTemplate()
{
    QMutexLocker lock(&searchTemplateMutex());
    return searchTemplate();
}

XBrowserWindow *XBrowserWindow::showHelp(QWidget *parent, const QString &page, const QString &homePage,
    const QString &title, BUTTONS_CONFIG buttons, bool visible)
{
    // A page that is not a resource path gives nullptr and no window; a missing resource still
    // gives a window, which shows the not-found page.
    if (!page.startsWith(QLatin1Char(':'))) {
        logError("XHelpWindow::showHelp, html - file mut be a Qt resource and start_global with ':', '$' does not "
                 "exist as Qt Resource",
            page);
        return nullptr;
    }
    const bool exists = fileExists(page);
    if (!exists)
        logError("XHelpWindow::showHelp, html '$' does not exist", page);
    if (XTools::isDebug())
        logDebug("XHelpWindow::showHelp, html '$' ", page);

    // The constructor makes the window delete itself on close.
    auto *window = new XBrowserWindow(parent, Qt::WindowFlags());
    window->setHomeHTML(homePage);
    window->setupGui(buttons);
    if (exists)
        window->setStartHTML(page);
    else
        window->m_browser->showFileNotFound(page);
    if (!title.isEmpty())
        window->setWindowTitle(title);
    XTools::centerOnScreen(window, QSize(800, 600));
    window->setVisible(visible);
    return window;
}

XBrowserWindow::XBrowserWindow(QWidget *parent, Qt::WindowFlags flags)
    : XTestWindow(parent, flags)
{
    if (atomicFlagDebug)
        logDebug("XHelpWindow::XHelpWindow");
    setDeleteOnClose(true);
    setCloseOnKeyEscape();
    // A program without configuration still shows help, it only forgets the bounds.
    auto *kernel = dynamic_cast<KernelGUI *>(Kernel::kernel());
    if (kernel && kernel->getNodeApp())
        getCreateNodeConfigWin(kernel->getCreateNodeTest(), QStringLiteral("HelpWindow"), QString());
    else
        logWarn("XHelpWindow::XHelpWindow, no configuration: the window's bounds are not kept");
    set_icon(QStringLiteral(":/res/icons/help_button.svg"), QSize(64, 64));
}

XBrowserWindow::~XBrowserWindow()
{
    if (atomicFlagDebug)
        detail::logAt(LOG_LEVEL_DESTRUCT, 0, "XHelpWindow::~XHelpWindow");
}

QString XBrowserWindow::qelType() const
{
    return QStringLiteral("XBrowserWindow");
}

void XBrowserWindow::aboutProgram()
{
    // Each pass jumps to the top of the current window before parentWidget moves on, so the search
    // climbs window by window until it finds an owner that is not this window.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *owner = dynamic_cast<AbstractWindow *>(w->window());
        if (owner && owner != this) {
            owner->aboutProgram();
            return;
        }
        w = w->window();
    }
    XTestWindow::aboutProgram();
}

void XBrowserWindow::setupGui(BUTTONS_CONFIG buttons)
{
    // A second call changes nothing, because m_browser is already set.
    if (m_browser) {
        logError("XHelpWindow::setupGui, CALLED ALREADY");
        return;
    }
    if (atomicFlagDebug)
        logDebug("XHelpWindow::setupGui, buttons:$", static_cast<int>(buttons));
    XMainPanel *content = createContentPanel(true);
    content->setMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // Created before the browser so that the buttons sit above it; the bottom variant is created
    // after it.
    if (buttons == BUTTONS_NAVIGATION_TOP)
        m_panelButtons = content->createPanelHorizontal();

    m_browser = content->createBrowser();
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setDocMargin(0);

    // The OK variant returns early, so it installs no surf, context menu or mouse listener and
    // keeps no history.
    if (buttons == BUTTONS_OK) {
        m_panelButtons = content->createPanelHorizontal();
        m_panelButtons->createSpacer();
        XButton *ok = m_panelButtons->createButton(QStringLiteral("OK"));
        *ok += [this] { QWidget::close(); };
        m_panelButtons->createSpacer();
        m_browser->setReplaceVar(&XBrowser::standardVariableReplacement);
        // The window may be closed before the focus moves: then nothing happens.
        const QPointer<XButton> alive(ok);
        XTools::run_in_gui_thread(
            [alive] {
                if (alive)
                    alive->setFocus(Qt::OtherFocusReason);
            },
            kOkFocusDelayMs);
        return;
    }
    if (buttons == BUTTONS_NAVIGATION_BOTTOM)
        m_panelButtons = content->createPanelHorizontal();
    if (m_panelButtons)
        createNavigationButtons(buttons == BUTTONS_NAVIGATION_BOTTOM);

    // Surfing to a link records it, refreshes the buttons and takes the new page's title.
    m_browser->listenerSurf += [this](const XBrowser::SurfItem &item) {
        m_history.addSurfLink(item.current);
        checkHistButtons();
        setWindowTitle(currentHtmlTitle());
        showHistoryIfDebug();
    };
    m_browser->listenerContextMenu += [this](QContextMenuEvent *e) { context_menu(e); };
    m_browser->listenerMouseMove += [this](const XMouseEvent &e) { aboutAreaMouseMove(e.pos()); };
    // Lets eventFilter keep the hand cursor over the about area.
    m_browser->viewport()->installEventFilter(this);
    m_browser->setReplaceVar(&XBrowser::standardVariableReplacement);
}

void XBrowserWindow::createNavigationButtons(bool withClose)
{
    const QSize size(16, 16);
    // The icons follow the style that is active at creation time.
    m_backward = m_panelButtons->createButtonImageIcon(iconPath(QStringLiteral("left.svg")),
        QStringLiteral("Go back one page"), size);
    m_forward = m_panelButtons->createButtonImageIcon(iconPath(QStringLiteral("right.svg")),
        QStringLiteral("Go forward one page"), size);
    m_home = m_panelButtons->createButtonImageIcon(iconPath(QStringLiteral("home.svg")),
        QStringLiteral("Go Home Page and delete history*"), size);
    *m_backward += [this] { histBack(); };
    *m_forward += [this] { histForward(); };
    *m_home += [this] { histHome(); };
    m_panelButtons->createSpacer();
    if (withClose) {
        m_close = m_panelButtons->createButtonImageIcon(iconPath(QStringLiteral("x.svg")), QString(), size);
        *m_close += [this] { QWidget::close(); };
    }
    // Nothing to go back or forward to before the first page.
    checkHistButtons();
}

void XBrowserWindow::setStartHTML(const QString &page)
{
    if (!m_browser) {
        logError("XHelpWindow::setStartHTML, browser == nullptr");
        return;
    }
    logInfo("XHelpWindow::setStartHTML, strResHTML: '$'", page);
    m_browser->setResourceHTML(page, true);
    setWindowTitle(currentHtmlTitle());
    // The start page becomes the first history entry, so back stays disabled on it.
    m_history.addSurfLink(page);
    checkHistButtons();
    showHistoryIfDebug();
}

void XBrowserWindow::setResourceHTML(const QString &page)
{
    if (!m_browser) {
        logError("XHelpWindow::setResourceHTML, browser == nullptr");
        return;
    }
    logDebug("XHelpWindow::setResourceHTML, strResHTML: '$'", page);
    // Unlike setStartHTML, this leaves the history and the buttons as they are.
    m_browser->setResourceHTML(page, true);
    setWindowTitle(currentHtmlTitle());
}

void XBrowserWindow::setBase(const QString &)
{
    if (!m_browser)
        logError("XHelpWindow::setBase, browser == nullptr");
}

QString XBrowserWindow::currentHtmlTitle() const
{
    return m_browser ? m_browser->currentHtmlTitle() : QString();
}

void XBrowserWindow::checkHistButtons()
{
    if (!m_browser)
        nullPointerHandling(__FILE__, __LINE__, "browser == NULL");
    // For example, at index 0 of three links, back is disabled and forward is enabled.
    if (m_backward)
        m_backward->setEnabled(m_history.index() > 0);
    // Not "size differs from index + 1": an empty history has no page ahead either.
    if (m_forward)
        m_forward->setEnabled(m_history.index() + 1 < m_history.links().size());
}

void XBrowserWindow::showHistoryPage(const QString &page)
{
    m_browser->setResourceHTML(page, true);
    setWindowTitle(currentHtmlTitle());
}

void XBrowserWindow::histBack()
{
    histStep(&XSurfHistory::moveBack, "XHelpWindow::histBack, '$'");
}

void XBrowserWindow::histForward()
{
    histStep(&XSurfHistory::moveForward, "XHelpWindow::histForward, '$'");
}

void XBrowserWindow::histStep(QString (XSurfHistory::*move)(), const char *debugFormat)
{
    if (!m_browser)
        nullPointerHandling(__FILE__, __LINE__, "browser == NULL");
    // An empty result means the history did not move: the page stays, but the buttons are still
    // refreshed.
    const QString page = (m_history.*move)();
    if (atomicFlagDebug)
        logDebug(debugFormat, page);
    if (!page.isEmpty())
        showHistoryPage(page);
    checkHistButtons();
    showHistoryIfDebug();
}

void XBrowserWindow::histHome()
{
    if (!m_browser)
        nullPointerHandling(__FILE__, __LINE__, "browser == NULL");
    const QString page = m_history.moveHome(m_homeHTML);
    if (atomicFlagDebug)
        logDebug("XHelpWindow::histHome, '$'", page);
    // An empty history (a window opened on a missing page) has no home to go to.
    if (page.isEmpty()) {
        checkHistButtons();
        return;
    }
    // For a missing home page the not-found page is shown and the buttons are left as they were.
    if (fileExists(page)) {
        showHistoryPage(page);
        checkHistButtons();
    } else {
        m_browser->showFileNotFound(page);
    }
    showHistoryIfDebug();
}

void XBrowserWindow::showHistoryIfDebug() const
{
    if (atomicFlagDebug)
        m_history.show(4);
}

void XBrowserWindow::aboutAreaMouseMove(const QPoint &pos)
{
    if (!flagClickOnAboutArea)
        return;
    // The area belongs to the page, so it scrolls away with the page's top.
    const int yInPage = pos.y() + m_browser->verticalScrollBar()->value();
    const bool inArea = yInPage < kAboutAreaHeight;
    // The cursor is set only when the pointer crosses the area's edge.
    if (inArea == m_inAboutArea)
        return;
    m_inAboutArea = inArea;
    m_browser->viewport()->setCursor(inArea ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool XBrowserWindow::eventFilter(QObject *watched, QEvent *e)
{
    // The browser puts its own cursor back whenever the pointer crosses into
    // another text block; inside the about area the hand stays.
    if (e->type() == QEvent::CursorChange && m_inAboutArea && m_browser && watched == m_browser->viewport()
        && m_browser->viewport()->cursor().shape() != Qt::PointingHandCursor)
        m_browser->viewport()->setCursor(Qt::PointingHandCursor);
    return XTestWindow::eventFilter(watched, e);
}

void XBrowserWindow::context_menu(QContextMenuEvent *e)
{
    if (!m_browser)
        nullPointerHandling(__FILE__, __LINE__, "browser == NULL");
    if (!m_browser->document())
        nullPointerHandling(__FILE__, __LINE__, "doc == NULL");
    // Qt marks line ends of a selection with paragraph separators; the
    // clipboard and a search want line feeds.
    QString selection = m_browser->textCursor().selectedText();
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selection.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const bool hasSelection = !selection.isEmpty();
    if (atomicFlagDebug)
        logDebug("XHelpWindow::context_menu, selection length:$", selection.size());

    // Without a parent the menu keeps its actions and takes them along, and a
    // window closed while the menu is open cannot delete it under its loop.
    XMenu menu;
    // Both selection entries are disabled when nothing is selected; each action's lambda keeps its
    // own copy of the text.
    XAction *copy = menu.createAction(QStringLiteral("Copy Selected Text"), false, false, hasSelection);
    *copy += [selection] {
        if (atomicFlagDebug)
            logDebug("XHelpWindow::context_menu, copy selected text");
        XClipboard::setText(selection);
    };
    XAction *search = menu.createAction(QStringLiteral("Search Selected Text"), false, false, hasSelection);
    *search += [selection] { searchSelectedText(selection); };

    const QUrl link = m_browser->get_url_roll_over(e->pos());
    // The URL entries appear only when the pointer is over an http or https link.
    if (isWebUrl(link)) {
        XAction *open = menu.createAction(QStringLiteral("Open URL"));
        *open += [link] {
            if (atomicFlagDebug)
                logDebug("XHelpWindow::context_menu, open '$'", qt::toString(link));
            QDesktopServices::openUrl(link);
        };
        XAction *copyUrl = menu.createAction(QStringLiteral("Copy URL"));
        *copyUrl += [link] { XClipboard::setText(link.toString()); };
    }
    // Blocks until the menu closes, while the menu still lives on this stack frame.
    XNestedLoop::exec(menu, e->globalPos(), this);
}

void XBrowserWindow::searchSelectedText(const QString &selection)
{
    const QString address = webSearchTemplate();
    // Only the first "$" is replaced; a template without one opens nothing.
    const int dollar = address.indexOf(QLatin1Char('$'));
    if (dollar < 0) {
        logWarn("XHelpWindow::searchSelectedText, the search address '$' has no place for the text", address);
        return;
    }
    // Encoded, so that "&", "#" or "%" in the text cannot change the address.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(selection));
    const QUrl url(address.left(dollar) + encoded + address.mid(dollar + 1), QUrl::TolerantMode);
    // The template can be set to anything, so the finished address is checked again before it is
    // opened.
    if (!isWebUrl(url)) {
        logWarn("XHelpWindow::searchSelectedText, '$' is no http or https address, not opened", url.toString());
        return;
    }
    if (atomicFlagDebug)
        logDebug("XHelpWindow::searchSelectedText, '$'", url.toString());
    QDesktopServices::openUrl(url);
}

} // namespace qel
