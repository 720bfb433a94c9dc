/*
 * Chooses, configures and opens the preview for the entry a chooser is given, and remembers which
 * previews could also show it. select_file is the entry point: folders go to the container's
 * directory preview, and files go to a preview by extension, else to the hex default or, after a
 * look at the content, the first text preview. It also fills m_candidates and m_index.
 * cycle_previews and set_preview then work only on m_file and m_candidates from the last
 * select_file. ini must bind the chooser before selecting. s_current is one static pointer shared
 * by every chooser and is cleared by forget_preview.
 */
#include "preview/ContextPreviews.h"

#include "config/WinSorvikConfig.h"
#include "preview/AbstractPreviewDir.h"
#include "win/WinSorvik.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XMimeType.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XTools.h"

#include <QWidget>

namespace sorvik {

// A raw pointer, not owned. It is set by select_file and reset to null only by forget_preview, so
// containers must call that before deleting a preview.
qel::Preview *ContextPreviews::s_current = nullptr;

namespace {

// Files whose extension names a text format: the XML preview is no
// candidate for them even when it declares the extension.
const char *const kTextExtensions[] = {"txt", "c", "cc", "cs", "hxx", "h", "cpp", "hpp", "css", "qml", "cmake",
    "md", "cfg", "ini", "bat", "cmd", "sh", "ses", "mes", "sln", "java", "kt", "py", "pro", "properties", "stl",
    "bdf", "nas", "pc", "md", "gradle", "js", "bas", "vb", "def"};

} // namespace

ContextPreviews::ContextPreviews()
{
    for (const char *extension : kTextExtensions)
        m_textExtensions.insert(QString::fromLatin1(extension));
}

ContextPreviews::ContextPreviews(const QString &name) : ContextPreviews()
{
    setName(name);
}

// Unregisters the copy listener, because its lambda captures this. If the container is already
// gone, the QPointer is null and there is nothing to remove.
ContextPreviews::~ContextPreviews()
{
    if (m_container && m_copyListenerId != 0)
        m_container->copy_to_search.listener.remove(m_copyListenerId);
}

void ContextPreviews::ini(QWidget *owner, XContainerPreviews *container)
{
    if (!container)
        qel::nullPointerHandling(__FILE__, __LINE__, "c == NULL");
    if (!owner)
        qel::nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    // Rebinding removes the registration on the previous container first, so a chooser never
    // answers two containers' "Copy to search".
    if (m_container && m_copyListenerId != 0)
        m_container->copy_to_search.listener.remove(m_copyListenerId);
    m_owner = owner;
    m_container = container;
    m_copyListenerId = container->copy_to_search.listener.add([this](const QString &text) {
        qel::logDebug("ContextPreviews::ini, context menu, SEL CHANGED :'$'", text);
        // The owner widget may be destroyed before the container drops the listener; the QPointer
        // then reads null.
        if (!m_owner)
            return;
        // The text reaches the search pattern only when the owner's top-level window is a
        // WinSorvik; otherwise it is only logged.
        if (auto *win = dynamic_cast<WinSorvik *>(m_owner->window()))
            win->set_content_pattern(text);
    });
}

bool ContextPreviews::is_widget(const QWidget *widget) const
{
    return widget != nullptr && widget == m_owner.data();
}

qel::Preview *ContextPreviews::currentPreview()
{
    if (!s_current)
        qel::logDebug("ContextPreviews::currentPreview - NULLPTR");
    return s_current;
}

void ContextPreviews::forget_preview(const qel::Preview *preview)
{
    // This only compares addresses and never dereferences, so a container can call it on a preview
    // it is tearing down.
    if (preview && s_current == preview)
        s_current = nullptr;
}

void ContextPreviews::configure(qel::Preview *preview) const
{
    // Expects a bound container. The container's current work is cancelled before the next preview
    // is configured and opened.
    m_container->cancelCurrent();
    preview->set_font(qel::XTools::getMonoFont(int(gConfig.fontSizeUsed())));
    if (auto *text = dynamic_cast<qel::PreviewAscii *>(preview)) {
        text->set_ruler(gConfig.flagRuler);
        text->set_auto_wrap(gConfig.flagAutoWrap);
        text->set_line_info_pos(qel::PreviewAscii::LINE_INFO_POS(gConfig.li_posUsed()));
    }
}

// The rules for which previews can show the file. With no extension, only hex and ASCII previews
// qualify. For an image such as "photo.png", only image previews and the container's hex default
// qualify. For any other file, every non-image preview qualifies except an XML preview when the
// extension is in the text list. So "notes.md" excludes the XML preview, while "data.xml" keeps
// it.
bool ContextPreviews::candidate(qel::Preview *preview, const QString &extension, bool image) const
{
    if (extension.isEmpty())
        return dynamic_cast<qel::PreviewHex *>(preview) || dynamic_cast<qel::PreviewAscii *>(preview);
    if (image)
        return preview->is_image() || preview == m_container->defaultPreview();
    if (preview->is_image())
        return false;
    return !(preview->is_xml() && m_textExtensions.count(extension) > 0);
}

void ContextPreviews::select_file(const QFileInfo &entry, bool byUser)
{
    // Ctrl may still be held from the key that made the program select (Ctrl+N,
    // a start folder): only the user's own pick turns into a drag.
    if (byUser && qel::XTools::is_modifier_control()) {
        qel::logDebug("ContextPreviews::select_file, fi '$'", entry.absoluteFilePath());
        if (m_owner)
            qel::XTools::drop_file(m_owner.data(), entry);
        qel::XTools::set_modifier(0);
        return;
    }
    if (!m_container) {
        qel::logError("ContextPreviews@$::select_file, not bound", getName());
        return;
    }
    // Cleared on every selection. For a folder the list stays empty and m_index keeps its old
    // value, which is why cycle_previews and set_preview check m_file.isDir first.
    m_candidates.clear();
    m_file = entry;
    WinSorvik::show_file_in_status_bar(m_container, entry);
    qel::logDebug("ContextPreviews::select_file '$'", entry.absoluteFilePath());

    // The caller's entry may describe the file as it was when it was listed.
    const QFileInfo now(entry.absoluteFilePath());
    qel::Preview *preview = nullptr;
    if (now.isDir()) {
        preview = m_container->previewDirectory();
        if (!preview)
            return;
    } else {
        // vanished tests m_file, which was just assigned, so this is a fresh check that the entry
        // still exists.
        if (vanished("select_file"))
            return;
        // A FIFO, socket or device is never opened: a read could wait for ever.
        if (!now.isFile()) {
            qel::logWarn("ContextPreviews@$::select_file, <<<$>>> is no regular file", getName(),
                entry.absoluteFilePath());
            return;
        }
        const QString extension = qel::getFileExtension(entry.fileName(), true);
        preview = m_container->previewByExtension(extension);
        // An extension with no registered preview falls back to the hex default, which gets the
        // hex-view font size. If the content looks like text, the first text preview is used
        // instead, when one exists.
        if (!preview) {
            qel::PreviewHex *hex = m_container->defaultPreview();
            if (!hex) {
                qel::logError("ContextPreviews@$::select_file, container without previews", getName());
                return;
            }
            hex->set_font_size(int(gConfig.fontSizeHexViewUsed()));
            preview = hex;
            if (qel::is_text_file(now)) {
                qel::logDebug("ContextPreviews::select_file - IS TEXT FILE !");
                if (qel::Preview *text = m_container->firstTextPreview())
                    preview = text;
            }
        }
        // The MIME lookup runs only for files that have an extension; the empty-extension rule
        // above ignores the flag anyway.
        const bool image = !extension.isEmpty() && qel::XMimeType::fromFile(entry).isQtImage();
        for (qel::Preview *p : m_container->previews()) {
            if (candidate(p, extension, image))
                m_candidates.push_back(p);
        }
        qel::logDebug("ContextPreviews::select_file, preview '$'", preview->name());
        // If the chosen preview is not among the candidates, m_index keeps its previous value.
        for (std::size_t i = 0; i < m_candidates.size(); ++i) {
            if (m_candidates[i] == preview)
                m_index = int(i);
        }
    }

    // The Shift swap happens after m_index is set, so m_index still names the preview chosen
    // before the swap.
    if (qel::XTools::is_modifier_shift() && (preview->is_hex() || preview->is_xml())) {
        if (qel::Preview *text = m_container->firstTextPreview())
            preview = text;
    }
    // configure comes before open_file so the font and text settings apply to the freshly loaded
    // content. s_current is set before the container shows the preview.
    configure(preview);
    preview->open_file(now);
    s_current = preview;
    m_container->show_preview(preview);
    preview->post_first_time_visibilty_action();
}

bool ContextPreviews::vanished(const char *operation) const
{
    // Checks the path last selected, not the caller's entry, and logs the operation name with a
    // 404 when the file is gone.
    if (QFileInfo::exists(m_file.absoluteFilePath()))
        return false;
    qel::logError("ContextPreviews@$::$, <<<$>>> 404", getName(), operation, m_file.absoluteFilePath());
    return true;
}

void ContextPreviews::cycle_previews()
{
    if (m_file.isDir()) {
        qel::logDebug("ContextPreviews@$::cycle_previews, [$]", getName(), m_file.absoluteFilePath());
        return;
    }
    if (vanished("cycle_previews"))
        return;
    // An m_index of -1 means no file has been selected yet.
    const int count = int(m_candidates.size());
    if (m_index < 0 || count == 0 || !m_container)
        return;
    // Each candidate is tried at most once, starting after the current one and wrapping around.
    // Example: with 3 candidates and m_index 2, the order is 0, 1, 2. If none opens, m_index ends
    // where it started.
    for (int tries = 0; tries < count; ++tries) {
        m_index = m_index + 1 >= count ? 0 : m_index + 1;
        qel::Preview *preview = m_candidates[std::size_t(m_index)];
        qel::logDebug("ContextPreviews@$::cycle_previews, <<<$>>>", getName(), m_file.absoluteFilePath());
        qel::logDebug("ContextPreviews@$::cycle_previews, preview '$'", getName(), preview->type());
        configure(preview);
        if (preview->open_file(QFileInfo(m_file.absoluteFilePath()))) {
            m_container->show_preview(preview);
            return;
        }
        qel::logDebug("ContextPreviews::cycle_previews - PROBLEMS LOADING file");
    }
}

void ContextPreviews::set_preview(const QString &type)
{
    qel::logDebug("ContextPreviews::set_preview, name '$'", type);
    if (m_file.isDir()) {
        qel::logDebug("ContextPreviews@$::set_preview, [$]", getName(), m_file.absoluteFilePath());
        return;
    }
    if (vanished("set_preview") || !m_container)
        return;
    // The first candidate whose type matches is used. An unknown type does nothing.
    for (qel::Preview *preview : m_candidates) {
        if (preview->type() != type)
            continue;
        qel::logDebug("ContextPreviews@$::set_preview, <<<$>>>", getName(), m_file.absoluteFilePath());
        qel::logDebug("ContextPreviews@$::set_preview, preview '$'", getName(), preview->type());
        configure(preview);
        if (preview->open_file(QFileInfo(m_file.absoluteFilePath()))) {
            m_container->show_preview(preview);
            return;
        }
        qel::logDebug("ContextPreviews::set_preview - PROBLEMS LOADING file");
        // After a failed open, the search moves on from m_index, not from the failed candidate,
        // through the same wrap-around rule.
        cycle_previews();
        return;
    }
}

} // namespace sorvik
