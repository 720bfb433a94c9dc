#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QDate>
#include <QPoint>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class QContextMenuEvent;

namespace qel {

// Shows the program's compiled-in HTML pages: it reads a page itself,
// replaces its "$(NAME)" variables, swaps style-sheet links under the dark
// style, shows a not-found page for missing files, follows resource links
// (also relative ones) itself and hands web links to the desktop's opener.
// Windows that embed it switch off Qt's own link following (setOpenLinks and
// setOpenExternalLinks false), so that only this link handling acts.
// Its mouse events arrive on the viewport: the single handlers fire the
// mix-in's lists before Qt's handling, and consuming them does not stop it.
// GUI thread only.
class VISTRA_EXPORT XBrowser : public QTextBrowser, public XEventPropagation<XBrowser>
{
public:
    // One navigation step: the page left and the page shown.
    struct SurfItem
    {
        QString previous;
        QString current;
    };

    using VariableFunction = std::function<QString(const QString &)>;
    using SpecialLinkFunction = std::function<bool(QString)>;
    using NotFoundFunction = std::function<QString(const QString &)>;

    XBrowser();
    ~XBrowser() override;

    // Reads and shows the page; no listener fires, a missing file shows an empty page.
    void setResourceHTML(const QString &path, bool setBase);
    // The document's base becomes the text up to its last "/" (nothing without one).
    void set_Base_FromHTML(const QString &pathOrLink);
    // A resource folder (":/...") is taken as the URL "qrc:/...".
    void setBase(const QString &base);
    void setDocMargin(int margin);
    QString currentHtmlTitle() const;
    // The link Qt last reported under the mouse, when the point lies on a
    // non-empty text block; empty after every mouse release.
    QUrl get_url_roll_over(const QPoint &point) const;
    void showFileNotFound(const QString &path);

    void setReplaceVar(VariableFunction f) { m_replaceVar = std::move(f); }
    void setFileNotFound(NotFoundFunction f) { m_fileNotFound = std::move(f); }
    // A link for which the function returns true is not loaded.
    void setUrlSpecialTreatment(SpecialLinkFunction f) { m_urlSpecial = std::move(f); }
    VariableFunction replaceVar() const { return m_replaceVar; }
    SpecialLinkFunction urlSpecialTreatment() const { return m_urlSpecial; }

    // "QelVersion", "BuildTimeStamp", "CurrentDate", environment values,
    // "#ENV" (the environment as a table) and "#CSS" (a test style block);
    // any other name comes back unchanged, so its placeholder stays.
    static QString standardVariableReplacement(const QString &name);
    // The built-in not-found page for the path (shown as text).
    static QString standardFileNotFound(const QString &path);
    // "Okt 5 2026": month abbreviation, day without leading zero, year.
    static QString dateText(const QDate &date);
    // Swaps the href and href2 attributes of every "<link" tag that parses as XML.
    static QString replaceStyleSheet(const QString &page);
    // The date "CurrentDate" shows; tests fix it.
    static std::function<QDate()> today;

    // Instead of the standard context menu, while the list has functions.
    XEventListener<std::function<void(QContextMenuEvent *)>> listenerContextMenu;
    // After a followed resource link has been shown, with its resource path.
    XEventListener<std::function<void(QString)>> listenerPageShown;
    // After listenerPageShown, with the page left and the page shown.
    XEventListener<std::function<void(SurfItem)>> listenerSurf;

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void linkClicked(const QUrl &url);
    // Variables replaced and, under the dark style, links swapped.
    QString preparePage(const QString &contents, bool swapWithoutVariables) const;
    // Only web links leave the program, as an argument to the desktop's opener.
    static void openOutside(const QUrl &url);

    VariableFunction m_replaceVar;
    SpecialLinkFunction m_urlSpecial;
    QString m_previousPage;
    QString m_currentPage;
    QUrl m_hoveredLink;
    NotFoundFunction m_fileNotFound;
};

} // namespace qel
