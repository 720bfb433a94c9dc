/*
 * Holds the file previews of a stacked panel and the folder preview. A preview added through
 * add_preview is always kept in m_owned. It goes into m_byExtension once for each of its
 * extensions, and into m_registered only if it has at least one extension. Lookups, listeners,
 * persistence and cancelling work only on registered previews. The folder preview is made lazily
 * by previewDirectory() and is kept apart from them. The destructor deletes the owned previews
 * first and the folder preview last.
 */
#include "preview/XContainerPreviews.h"

#include "preview/AbstractPreviewDir.h"
#include "preview/ContextPreviews.h"
#include "preview/PreviewDir.h"

#include "qel/ConsoleFilterQt.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/PreviewImage.h"
#include "qel/vistra/PreviewXml.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTools.h"

#include <QFile>

#include <algorithm>

namespace sorvik {

namespace {

// Qt messages the image and file code writes for every odd file a user
// selects: noise in a program that opens whatever is clicked.
const char *const kQuietMessages[] = {"No file name specified", "Empty filename passed to function", "libpng warning"};

void installMessageFilterOnce()
{
    // Skips the setup when ConsoleFilterQt::flagIni is already set.
    if (qel::ConsoleFilterQt::flagIni)
        return;
    // Starts from the existing filter list, so earlier filters are kept and the quiet messages are
    // appended to them.
    QStringList filters = qel::ConsoleFilterQt::listFilter;
    for (const char *text : kQuietMessages)
        filters << QString::fromLatin1(text);
    qel::ConsoleFilterQt::setFilters(filters);
    qel::ConsoleFilterQt::install();
}

// The picture the hex preview shows while it has no file, in the current
// language; English where the language has none.
QString placeholderImage()
{
    const QString folder = qel::XTools::isQelStyleDark() ? QStringLiteral(":/sk/image/dark/") : QStringLiteral(":/sk/image/");
    const QString path = folder + QStringLiteral("sk-") + qel::XTools::lang + QStringLiteral(".svg");
    // Example: with language "de" and the dark style, the path tried is
    // ":/sk/image/dark/sk-de.svg". If that file is missing, ":/sk/image/dark/sk-en.svg" is used
    // instead.
    return QFile::exists(path) ? path : folder + QStringLiteral("sk-en.svg");
}

} // namespace

XContainerPreviews::XContainerPreviews()
{
    setObjectName(QStringLiteral("ContainerPreviews"));
}

XContainerPreviews::~XContainerPreviews()
{
    // Previews first, while their widgets are still pages of this panel; a
    // chooser's current preview must not outlive them.
    for (qel::Preview *preview : m_owned) {
        // Each preview is dropped from ContextPreviews before it is deleted. m_registered and
        // m_byExtension are cleared afterwards because they still hold the deleted pointers.
        ContextPreviews::forget_preview(preview);
        delete preview;
    }
    m_owned.clear();
    m_registered.clear();
    m_byExtension.clear();
    if (m_dir) {
        ContextPreviews::forget_preview(m_dir);
        delete m_dir;
        m_dir = nullptr;
    }
}

void XContainerPreviews::add_preview(qel::Preview *preview, bool ini, bool addPage)
{
    if (!preview)
        qel::nullPointerHandling(__FILE__, __LINE__, "preview == NULL");
    // The duplicate check compares pointers. A repeated preview is only logged; it is not
    // registered twice and not initialised again.
    if (std::find(m_owned.begin(), m_owned.end(), preview) != m_owned.end()) {
        qel::logError("XContainerPreviews::add_preview, '$' already added", preview->type());
        return;
    }
    m_owned.push_back(preview);
    preview->set_debug(qel::XTools::isDebug());
    const auto extensions = preview->get_file_extensions();
    for (const QString &extension : extensions)
        m_byExtension.emplace_hint(m_byExtension.upper_bound(extension), extension, preview);
    // A preview with no extensions is owned but stays out of previews(). It therefore gets no
    // listener, no from_node and no to_node.
    if (!extensions.empty())
        m_registered.push_back(preview);
    if (ini) {
        preview->ini();
        // The placeholder is set after ini(). The dynamic_cast is null for the other preview
        // types.
        if (auto *hex = dynamic_cast<qel::PreviewHex *>(preview))
            hex->set_svg_default_image(placeholderImage());
    }
    if (addPage && preview->widget_preview())
        add(preview->widget_preview(), false);
}

void XContainerPreviews::addStandardPreviews()
{
    // m_default is set only by this method, so it marks an earlier call.
    if (m_default) {
        qel::logError("XContainerPreviews::addStandardPreviews, already called");
        return;
    }
    installMessageFilterOnce();
    // This order fixes the order of previews(). The text preview is therefore the one
    // firstTextPreview() finds unless an earlier text preview was added.
    m_default = new qel::PreviewHex;
    add_preview(m_default, true, true);
    add_preview(new qel::PreviewXml, true, true);
    auto *text = new qel::PreviewAscii;
    add_preview(text, true, true);
    add_preview(new qel::PreviewImage, true, true);
    addCopyToSearch(text);
}

void XContainerPreviews::addCopyToSearch(qel::PreviewAscii *text)
{
    // The callback runs each time the text preview builds its context menu, and gets the selection
    // at that moment.
    text->add_extra_context_menu([this](qel::XMenu &menu, const QString &selection) {
        // Example: an 88-character selection enables the entry, while an 89-character or empty
        // selection shows it disabled.
        const bool enabled = !selection.isEmpty() && selection.size() <= MAX_COPY_TO_SEARCH;
        if (!enabled)
            qel::logDebug("PanPreviewAsc::ini - no selection");
        menu.addSeparator();
        qel::XAction *action = menu.createAction(qel::xt(QStringLiteral("Copy to search")), false, false, enabled);
        *action += [this, selection] {
            qel::logDebug("XContainerPreviews::addStandardPreviews, copy to search:'$'", selection);
            copy_to_search = selection;
        };
    });
}

void XContainerPreviews::setPreviewListener(std::function<void(const qel::Preview *)> callback)
{
    // Only registered previews receive the callback; the folder preview does not.
    for (qel::Preview *preview : previews())
        preview->listener_double_click = callback;
}

AbstractPreviewDir *XContainerPreviews::createPreviewDirectory() { return new PreviewDir; }

AbstractPreviewDir *XContainerPreviews::previewDirectory()
{
    // When createPreviewDirectory() returns null, m_dir stays null, so the next call tries again.
    if (m_dir)
        return m_dir;
    m_dir = createPreviewDirectory();
    if (!m_dir)
        return nullptr;
    m_dir->set_debug(qel::XTools::isDebug());
    // The debug flag and ini() come before the page is added because the widget to add is
    // available only after ini().
    m_dir->ini();
    if (m_dir->widget_preview())
        add(m_dir->widget_preview(), false);
    return m_dir;
}

void XContainerPreviews::from_node(qel::XNode *node)
{
    if (!node)
        qel::nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    // previewDirectory() may create the folder preview here, so from_node also sets up the folder
    // page.
    for (qel::Preview *preview : previews())
        preview->from_node(node->getCreateNode(preview->type()));
    AbstractPreviewDir *dir = previewDirectory();
    if (!dir)
        qel::nullPointerHandling(__FILE__, __LINE__, "prevDir == NULL");
    dir->from_node(node->getCreateNode(dir->type()));
}

void XContainerPreviews::to_node()
{
    for (qel::Preview *preview : previews())
        preview->to_node();
    AbstractPreviewDir *dir = previewDirectory();
    if (!dir)
        qel::nullPointerHandling(__FILE__, __LINE__, "previewDirectory() == NULL");
    dir->to_node();
}

qel::Preview *XContainerPreviews::previewByExtension(const QString &extension) const
{
    if (extension.isEmpty())
        return nullptr;
    // The extension is lower-cased before the lookup; for example, "TXT" is looked up as "txt".
    const auto it = m_byExtension.find(extension.toLower());
    return it == m_byExtension.end() ? nullptr : it->second;
}

qel::Preview *XContainerPreviews::previewByWidget(QWidget *widget) const
{
    if (!widget) {
        qel::logError("XContainerFilePreviews::previewByWidget, widget == nullptr");
        return nullptr;
    }
    // Only previews registered by extension are searched, so the folder preview and previews
    // without extensions give null.
    for (const auto &entry : m_byExtension) {
        if (entry.second->widget_preview() == widget)
            return entry.second;
    }
    return nullptr;
}

qel::PreviewAscii *XContainerPreviews::firstTextPreview() const
{
    for (qel::Preview *preview : previews()) {
        // dynamic_cast also matches classes derived from PreviewAscii.
        if (auto *text = dynamic_cast<qel::PreviewAscii *>(preview))
            return text;
    }
    return nullptr;
}

// Returns a copy, so callers can iterate over it while previews are added.
std::vector<qel::Preview *> XContainerPreviews::previews() const { return m_registered; }

void XContainerPreviews::cancelCurrent()
{
    // Does nothing when the current page belongs to no registered preview, such as the folder
    // page.
    if (qel::Preview *preview = previewByWidget(currentWidget()))
        preview->cancel_loading();
}

void XContainerPreviews::show_preview(qel::Preview *preview)
{
    if (preview && preview->widget_preview())
        setCurrentWidget(preview->widget_preview());
}

} // namespace sorvik
