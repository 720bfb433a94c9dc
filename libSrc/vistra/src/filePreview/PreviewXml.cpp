/*
 * Previews an XML file as an expandable tree. A stacked panel switches between the tree page and a
 * progress page that has a cancel button. Files up to SIZE_PARSE_AT_ONCE are parsed right away on
 * the GUI thread. Larger ones are parsed on the global pool, with a shared LoadState, progress
 * reported through the parse control's listener, and a finish callback sent to the GUI thread and
 * guarded by the liveness token. Each new load drops the one before it, and ini must run before
 * open_file.
 */
#include "qel/vistra/PreviewXml.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XLivenessToken.h"
#include "qel/XNode.h"
#include "qel/XNode_Parse_Control.h"
#include "qel/XThreadPool.h"
#include "qel/xformat.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"

#include <QPointer>

#include <atomic>
#include <memory>

namespace qel {

namespace {

// One background parse. The pool task and the GUI thread own it together,
// so neither the preview's end nor a newer open_file pulls the parse control
// or the file name from under the running parse; the last owner frees a
// result nobody took.
struct LoadState
{
    // Frees a parsed document that on_parsed never took; on_parsed sets result back to null when
    // it takes the document.
    ~LoadState() { delete result; }

    // Sets both flags: the atomic is kept for the end of the parse, and the control flag is read
    // by the parse as it runs.
    void cancel()
    {
        cancelled = true;
        control.flagCancel = true;
    }

    QString path;
    XNode_Parse_Control control;
    // The parse resets the control's flag when it starts, so a cancel
    // is kept here as well and wins over a late result.
    std::atomic<bool> cancelled{false};
    // Set by the pool task before it hands the end to the GUI thread.
    XNode *result = nullptr;
    // The id returned by the listener's add, needed to remove this preview's progress callback.
    int listenerId = 0;
};

} // namespace

// Holds the preview's state. Widgets are held through QPointer, which turns null once Qt deletes
// them, so tests such as !tree catch a torn-down widget.
class PreviewXml::Impl
{
public:
    explicit Impl(PreviewXml *owner) : preview(owner) {}
    ~Impl();

    void ini();
    bool load_xml(const QFileInfo &info);
    void cancel_loading();
    XMLTreeComponent *get_tree_component() const { return tree.data(); }

    PreviewXml *preview;
    QPointer<XPanel> mainPanel;
    bool initialised = false;
    std::unique_ptr<XNode> configNode;
    // Only stored through from_node; not owned.
    XNode *settingsNode = nullptr;
    QPointer<XPanelStacked> pages;
    QPointer<XMLTreeComponent> tree;
    QPointer<XPanel> treePage;
    QPointer<XPanel> progressPage;
    QPointer<XLabel> progressLabel;
    QPointer<XProgressBar> progressBar;
    QPointer<XButton> cancelButton;
    // The parse in flight (with its parse control), or null.
    std::shared_ptr<LoadState> loading;
    QFileInfo file;
    // The document the tree shows.
    std::unique_ptr<XNode> document;
    XLivenessToken liveness;

private:
    void show(XNode *root);
    void showProgress(const QString &text);
    // Stops the parse in flight; its end will find it is no longer current.
    void dropLoading();
    void on_progress(XNode_Parse_Control *control);
    void on_parsed(const std::shared_ptr<LoadState> &state);
};

// The order matters. The parse is stopped and the liveness token killed first, so no progress
// report or queued finish reaches this object. The tree is then detached before the document it
// points into is freed. mainPanel is deleted only when it has no parent; otherwise its parent owns
// it.
PreviewXml::Impl::~Impl()
{
    dropLoading();
    liveness.kill();
    // A tree that outlives the preview (its panel has another parent) must
    // not point into the freed document.
    if (tree)
        tree->showXMLNode(nullptr);
    document.reset();
    if (mainPanel && !mainPanel->parent())
        delete mainPanel.data();
}

// Builds the page layout: main panel, then the stacked pages, then a tree page holding the tree
// inside a scroll pane and a progress page with a label, a cancel button and a 0 to 100 progress
// bar. Only the first call builds anything; later calls log an error.
void PreviewXml::Impl::ini()
{
    if (initialised) {
        logError("PreviewXml::Impl::ini - already initialized");
        return;
    }
    initialised = true;

    mainPanel = new XPanel(Qt::Vertical);
    mainPanel->setObjectName(QStringLiteral("PreviewXml"));
    mainPanel->setMargins(0, 0, 0, 0);

    pages = mainPanel->add(new XPanelStacked(), false);
    pages->setObjectName(QStringLiteral("pages_xml"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    pages->setSizePolicy(policy);

    treePage = pages->add(new XPanel(Qt::Vertical), false);
    treePage->setObjectName(QStringLiteral("tree_page_xml"));
    treePage->setMargins(0, 0, 0, 0);
    tree = new XMLTreeComponent;
    auto *scroll = new XScrollPane(tree);
    scroll->setObjectName(QStringLiteral("scroll_xml_tree"));
    // The tree config node is owned here, so it lives as long as the tree it configured.
    configNode.reset(XMLTreeConfig::createDefaultConfig());
    tree->configFromXML(configNode.get());
    tree->setIconRenderer(XRendererLine::IconRenderer());
    treePage->add(scroll, true);

    progressPage = pages->add(new XPanel(Qt::Vertical), false);
    progressPage->setObjectName(QStringLiteral("progress_page_xml"));
    progressPage->createSpacer();
    progressLabel = progressPage->createLabel(xt(QStringLiteral("parsing XML")));
    progressLabel->setObjectName(QStringLiteral("progress_label_xml"));
    cancelButton = progressPage->createButton(xt(QStringLiteral("Cancel")), QString());
    cancelButton->setObjectName(QStringLiteral("cancel_xml"));
    progressBar = progressPage->createProgressBar(0, 100, 0, Qt::Horizontal);
    progressBar->setObjectName(QStringLiteral("progress_bar_xml"));
    progressPage->createSpacer();
    progressPage->setBackground(Qt::green);
    *cancelButton += [this]() { cancel_loading(); };

    pages->setCurrentWidget(treePage);
}

// Takes ownership of root and makes it the shown document.
void PreviewXml::Impl::show(XNode *root)
{
    tree->showXMLNode(root);
    tree->expand(root, true);
    // The old document goes only now that the tree no longer points into it,
    // and on the pool: freeing a million nodes would stall the GUI thread.
    XNode *old = document.release();
    document.reset(root);
    if (old)
        XThreadPool::start_function_global([old]() { delete old; });
    pages->setCurrentWidget(treePage);
}

void PreviewXml::Impl::showProgress(const QString &text)
{
    progressLabel->setText(text);
    pages->setCurrentWidget(progressPage);
}

void PreviewXml::Impl::dropLoading()
{
    // dropLoading does nothing when no parse is running.
    if (!loading)
        return;
    loading->cancel();
    // The listener is removed so later reports from the abandoned parse no longer reach
    // on_progress. Resetting drops only the GUI thread's reference; the pool task still keeps the
    // state alive.
    loading->control.listener.remove(loading->listenerId);
    loading.reset();
}

// Unlike dropLoading, loading stays set, so on_parsed still runs for this parse and can show the
// cancelled page.
void PreviewXml::Impl::cancel_loading()
{
    if (loading)
        loading->cancel();
}

bool PreviewXml::Impl::load_xml(const QFileInfo &info)
{
    file = info;
    if (!tree) {
        logError("PreviewXml::Impl::load_xml, not initialized <<<$>>>", info);
        return false;
    }
    dropLoading();
    // A file at or below the threshold is parsed right away without a parse control. On failure
    // the tree page comes back with the previous document still shown.
    if (info.size() <= PreviewXml::SIZE_PARSE_AT_ONCE) {
        XNode *root = XNode::parseFile(info, nullptr, nullptr, false);
        if (!root) {
            logError("PreviewXml::Impl::load_xml, problems with <<<$>>>", info);
            pages->setCurrentWidget(treePage);
            return false;
        }
        show(root);
        return true;
    }

    logDebug("PreviewXml::Impl::load_xml, big XML !");
    progressBar->set_the_value(0);
    showProgress(xt(QStringLiteral("parsing XML")));
    auto state = std::make_shared<LoadState>();
    state->path = info.absoluteFilePath();
    // The control is reset before the listener is attached and before the parse starts.
    state->control.reset();
    XNode_Parse_Control *control = &state->control;
    // The callback captures this; dropLoading and on_parsed remove it before the state can outlive
    // its use.
    state->listenerId = state->control.listener.add([this](XNode_Parse_Control *c) { on_progress(c); });
    loading = state;

    const std::weak_ptr<LoadState> weak = state;
    // The guard lets finish reach on_parsed only while this Impl is alive; the weak pointer passes
    // the state on only while it still exists.
    std::function<void()> finish = liveness.guard([this, weak]() {
        if (const std::shared_ptr<LoadState> s = weak.lock())
            on_parsed(s);
    });
    XThreadPool::start_function_global([state, control, finish]() {
        logDebug("PreviewXml::Impl::on_background_work, fi:$", state->path);
        // A cancel made before the task starts skips the parse, and result stays null.
        if (!state->cancelled)
            state->result = XNode::parseFile(QFileInfo(state->path), nullptr, control, false);
        logDebug("PreviewXml::Impl::on_background_work, done");
        // Queued behind the parse's own progress reports, and holding the
        // state until they have run.
        qt::run_in_Gui_Thread([state, finish]() { finish(); });
    });
    return true;
}

void PreviewXml::Impl::on_progress(XNode_Parse_Control *control)
{
    logDebug("xpc:$", control->toString());
    // Reports from an older or dropped parse are ignored.
    if (!loading || control != &loading->control)
        return;
    // A cancel made before the parse began is applied again on the parse's first report.
    if (loading->cancelled)
        control->flagCancel = true;
    if (!control->isDone() && progressBar)
        progressBar->set_the_value(control->percent);
}

void PreviewXml::Impl::on_parsed(const std::shared_ptr<LoadState> &state)
{
    // A finish for a parse that is no longer current is ignored; when its LoadState is destroyed,
    // any result it holds is freed.
    if (state != loading)
        return;
    loading.reset();
    state->control.listener.remove(state->listenerId);
    logDebug("xpc:$", state->control.toString());
    logDebug("is done !");
    if (!tree)
        return;
    // Success needs three things: no cancel, a result and a control that reports OK. Setting
    // result to null hands the document over to show, so the LoadState destructor does not free
    // it.
    if (!state->cancelled && state->result && state->control.isOK()) {
        logDebug("OK, got the result");
        progressBar->set_the_value(100);
        XNode *root = state->result;
        state->result = nullptr;
        show(root);
        return;
    }
    // A cancelled load leaves the progress page up, labelled "Cancelled", until the next
    // open_file.
    if (state->cancelled) {
        logDebug("Cancelled");
        showProgress(xt(QStringLiteral("Cancelled")));
        return;
    }
    logError("PreviewXml::Impl::load_xml, problems with <<<$>>>", file);
    showProgress(xt(QStringLiteral("cannot parse this XML file")));
}

// ---- PreviewXml -------------------------------------------------------------

PreviewXml::PreviewXml() : d(new Impl(this))
{
    // Lowercase entries, matching the lowercased suffix that can_handle_file looks up.
    for (const char *e : {"xml", "eml", "eww", "ewp", "xaml", "qrc", "dyn", "vcproj", "vcxproj", "vssscc", "vsmdi",
             "vspscc", "filters", "recipe", "rdf", "docbook", "gold"})
        fileExtensions.insert(QString::fromLatin1(e));
}

PreviewXml::~PreviewXml()
{
    if (is_debug())
        logDebug("PreviewXml::~PreviewXml");
    // Deleting d runs ~Impl, which stops any parse in flight and frees the document.
    delete d;
}

void PreviewXml::from_node(XNode *node) { d->settingsNode = node; }

QWidget *PreviewXml::widget_preview() { return d->mainPanel.data(); }

std::uint32_t PreviewXml::get_category() const { return CATEGORY_HEX | CATEGORY_TEXT | CATEGORY_XML; }

void PreviewXml::ini() { d->ini(); }

// The tree exists only after ini; before that, the missing tree is reported through
// nullPointerHandling.
XMLTreeComponent &PreviewXml::get_XMLTree()
{
    if (!d->get_tree_component())
        nullPointerHandling(__FILE__, __LINE__, "d->get_tree_component() == NULL");
    return *d->get_tree_component();
}

const XMLTreeComponent &PreviewXml::get_XMLTree() const
{
    if (!d->get_tree_component())
        nullPointerHandling(__FILE__, __LINE__, "d->get_tree_component() == NULL");
    return *d->get_tree_component();
}

// Both font calls reach the tree, so they need ini to have run first.
void PreviewXml::set_font(const QFont &font) { get_XMLTree().setFont(font); }

QFont PreviewXml::get_font() const { return get_XMLTree().font(); }

bool PreviewXml::open_file(const QFileInfo &file)
{
    if (is_debug())
        logDebug("PreviewXml::open_file, <<<$>>>", file);
    return d->load_xml(file);
}

QFileInfo PreviewXml::file_info() const
{
    // Before any open_file the stored file has no path, so an empty QFileInfo is returned.
    if (d->file.filePath().isEmpty())
        return QFileInfo();
    return QFileInfo(d->file.absoluteFilePath());
}

// Uses the base behaviour, which logs and returns false.
bool PreviewXml::set_mem_file(const XMemFile &mem) { return Preview::set_mem_file(mem); }

QString PreviewXml::type() const { return QStringLiteral("PreviewXml"); }

QString PreviewXml::name() const { return QStringLiteral("XML"); }

QString PreviewXml::author() const { return AUTHOR_FRAMEWORK; }

QString PreviewXml::toString() const { return xformat("$: can handle '$' ", name(), file_extentions_as_string()); }

void PreviewXml::cancel_loading() { d->cancel_loading(); }

} // namespace qel
