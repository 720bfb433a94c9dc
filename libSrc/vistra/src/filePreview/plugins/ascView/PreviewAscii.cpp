/*
 * Gives a text preview of files or memory blocks, passing almost every call on to its `Impl`,
 * which holds the widgets and their state. The list of web search entries is one list for the
 * whole process; a mutex guards every read and every write of it. The widgets exist only after
 * `ini`. Until then, accessors that need the text view report a null pointer through
 * `nullPointerHandling`, and other calls do nothing or fall back to defaults. The constructor
 * passes `Impl`'s layer-active event on to the preview's own `listenerLayerActive`, so outside
 * code hears about a ctrl-click choice of search layer.
 */
#include "qel/vistra/PreviewAscii.h"

#include "filePreview/plugins/ascView/private_PreviewAsc.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/XError.h"
#include "qel/xformat.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTextView.h"

#include <mutex>

namespace qel {

const std::uint32_t PreviewAscii::SEARCH_LAYER_DEFAULT = 1000;

namespace {

// A function-local static is built on first use, and the language makes that first construction
// safe across threads.
std::mutex &enginesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The default entries, shared by every preview. An entry either holds one '$' for the query or is
// a bare host and path that `web_search_url` completes.
std::vector<PreviewAscii::WebSearchEngine> &engines()
{
    static std::vector<PreviewAscii::WebSearchEngine> list = {
        {QStringLiteral("DuckDuckGo"), QStringLiteral("duckduckgo.com/")},
        {QStringLiteral("Google"), QStringLiteral("www.google.com/search")},
        {QStringLiteral("Bing"), QStringLiteral("www.bing.com/search")},
        {QStringLiteral("Ecosia"), QStringLiteral("www.ecosia.org/search")},
        {QStringLiteral("Startpage"), QStringLiteral("https://www.startpage.com/sp/search?query=$")},
    };
    return list;
}

} // namespace

// The list is copied while the lock is held, so callers can walk the copy without the lock while
// another thread replaces the list.
std::vector<PreviewAscii::WebSearchEngine> PreviewAscii::webSearchEngines()
{
    const std::lock_guard<std::mutex> lock(enginesMutex());
    return engines();
}

// The whole list is replaced at once. Only context menus opened after this call show the new
// entries, because each menu is built afresh.
void PreviewAscii::setWebSearchEngines(const std::vector<WebSearchEngine> &list)
{
    const std::lock_guard<std::mutex> lock(enginesMutex());
    engines() = list;
}

// `Impl` keeps a reference to this preview so it can fire the owner's listeners. The relay below
// forwards the id of the layer chosen in `Impl` unchanged.
PreviewAscii::PreviewAscii() : d(std::make_unique<Impl>(*this))
{
    fileExtensions = get_text_file_extensions();
    d->listenerLayerActive += [this](int id) { listenerLayerActive.fire(id); };
}

// `Impl` is destroyed first and explicitly. Its destructor removes the preview's handlers from the
// view's listener lists and deletes a main panel that no Qt parent has taken.
PreviewAscii::~PreviewAscii()
{
    if (is_debug())
        logDebug("PreviewAscii::~PreviewAscii");
    d.reset();
}

// The set is built anew on each call from names without a leading dot. Names listed twice end up
// as one entry in the set.
std::unordered_set<QString, QHashString> PreviewAscii::get_text_file_extensions()
{
    static const char *const list[] = {"txt", "c", "cc", "cs", "hxx", "h", "cpp", "hpp", "css", "html", "htm",
        "xml", "eml", "qml", "cmake", "doxygen", "cbp", "filters", "md", "xhtml", "cfg", "ini", "bat", "cmd", "sh",
        "ses", "mes", "sln", "eww", "ewp", "vcproj", "vcxproj", "ewp", "json", "user", "vssscc", "vsmdi", "vspscc",
        "int", "testrunconfig", "xslt", "manifest", "pkgdef", "rst", "dotsettings", "conf", "yaml", "list",
        "depend", "dyn", "java", "kt", "py", "pro", "properties", "pl", "jam", "v2", "idx", "qbk", "docbook", "gold",
        "stl", "bdf", "nas", "pc", "md", "gradle", "iml", "js", "bas", "vb", "def", "ts"};
    std::unordered_set<QString, QHashString> set;
    for (const char *extension : list)
        set.insert(QString::fromLatin1(extension));
    return set;
}

// The node is also kept in `Impl`, next to the base class's own copy.
void PreviewAscii::from_node(XNode *node)
{
    Preview::from_node(node);
    d->node = node;
}

// Null before `ini`. Because `panelMain` is a `QPointer`, this is also null after a Qt parent has
// deleted the panel.
QWidget *PreviewAscii::widget_preview() { return d->panelMain.data(); }

void PreviewAscii::ini() { d->ini(); }

void PreviewAscii::set_font(const QFont &font) { get_XTextView().setFont(font); }

QFont PreviewAscii::get_font() const
{
    // Before ini there is no view: the framework's default preview font.
    return d->textView != nullptr ? d->textView->font() : Preview::get_font();
}

// The absolute path is what `Impl` stores, so `refresh` reloads the same file even if the working
// directory changes later.
bool PreviewAscii::open_file(const QFileInfo &file)
{
    if (is_debug())
        logDebug("PreviewAscii::open_file, <<<$>>>", qt::toString(file));
    return d->open_file(file.absoluteFilePath());
}

// Nothing has been opened while the path is empty, so an empty `QFileInfo` is returned.
QFileInfo PreviewAscii::file_info() const { return d->path.isEmpty() ? QFileInfo() : QFileInfo(d->path); }

bool PreviewAscii::set_mem_file(const XMemFile &mem) { return d->set_mem_file(mem); }

QString PreviewAscii::toString() const
{
    return xformat("$: can handle '$' ", name(), file_extentions_as_string());
}

void PreviewAscii::refresh()
{
    logDebug("PreviewAscii::refresh");
    d->refresh();
}

void PreviewAscii::close() { d->close(); }

// Does nothing before `ini`, when there is no view yet.
void PreviewAscii::cancel_loading()
{
    if (d->textView)
        d->textView->cancelLoad();
}

viewText::XTextView &PreviewAscii::get_XTextView()
{
    if (d->textView == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "textView == NULL");
    return *d->textView;
}

void PreviewAscii::set_wrap(bool on) { get_XTextView().setWrap(on); }

bool PreviewAscii::is_wrap() const
{
    if (d->textView == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "textView == NULL");
    return d->textView->isWrap();
}

// A null layer is reported here, before `Impl` stores anything.
void PreviewAscii::set_XRamLayer(find::XRamLayer *layer)
{
    if (layer == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "pLayer == NULL");
    d->set_XRamLayer(layer);
}

// Only read at the next load, where it is passed to `loadFile`. Text already shown is not
// rewrapped.
void PreviewAscii::set_auto_wrap(bool on) { d->autoWrap = on; }

bool PreviewAscii::is_auto_wrap() const { return d->autoWrap; }

void PreviewAscii::set_ruler(bool on) { d->set_ruler(on); }

// False before `ini`, since there is no ruler panel yet.
bool PreviewAscii::is_ruler() const { return d->panelRuler != nullptr && !d->panelRuler->isHidden(); }

void PreviewAscii::set_line_info_pos(LINE_INFO_POS pos) { d->set_line_info_pos(pos); }

PreviewAscii::LINE_INFO_POS PreviewAscii::get_line_info_pos() const { return d->lineInfoPos; }

BaseGuiString &PreviewAscii::lineInfo()
{
    if (d->buttonLineInfo == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "buttonLineInfo == NULL");
    return *d->buttonLineInfo;
}

// Replaces any function set earlier. It is called last when the context menu is filled, so its
// entries follow the built-in ones.
void PreviewAscii::add_extra_context_menu(std::function<void(XMenu &, const QString &)> function)
{
    d->extraContextMenu = std::move(function);
}

} // namespace qel
