/*
 * Builds and runs a modal file chooser: an XFileDialogHelper and a preview container side by side
 * in a splitter. setup builds it once from the node (start folder and split sizes). The dialog's
 * current-changed listener drives on_show_entry, which shows the entry in a directory, extension
 * or default preview. Its done listener drives on_finish, which stores the accepted path and
 * writes the state back to the node. getSelectedFile runs exec and returns what on_finish stored.
 * run and the select_file overloads set up a stack dialog, let the caller adjust it, and run it.
 */
#include "preview/DiaSelectFile.h"

#include "preview/AbstractPreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "preview/XFileDialogHelper.h"

#include "qel/Logger.h"
#include "qel/StringTools.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTools.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

#include <memory>

namespace sorvik {

namespace {

// Keys under which the caller's node holds the last folder and the splitter state.
const QString kPath = QStringLiteral("path");
const QString kSplitter = QStringLiteral("splitter");

// The folder itself, or the nearest folder above it that still exists.
QString existingFolder(const QString &folder)
{
    // Walks up until a folder exists. For example, with only "/a" present, "/a/b/c" gives "/a/b"
    // and then "/a". An empty input, or a walk where path() stops changing, gives an empty text.
    QString dir = QDir::cleanPath(folder);
    while (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).path();
        if (up == dir)
            return QString();
        dir = up;
    }
    return dir;
}

} // namespace

// The file dialog starts without a parent; setup places it in the splitter.
DiaSelectFile::DiaSelectFile()
    : qel::XDialog(nullptr)
    , m_fileDialog(new XFileDialogHelper())
{
}

DiaSelectFile::~DiaSelectFile()
{
    // The file dialog first, while what its listeners reach is still whole;
    // the container deletes its previews with itself.
    delete m_fileDialog;
}

void DiaSelectFile::setup(qel::XNode *node)
{
    setNodeWin(node);
    const QString start = node ? node->getString(kPath) : QString();
    // setNodeWin runs before the check, so a repeated call still replaces the node even though
    // nothing is rebuilt.
    if (m_container) {
        qel::logError("XFileDialogMultiPreview::setup, already setup!");
        return;
    }
    setMinimumSize(800, 500);
    qel::XMainPanel *content = createContentPanel(true);
    if (!start.isEmpty()) {
        const QString folder = existingFolder(start);
        if (folder != QDir::cleanPath(start))
            qel::logWarn("XFileDialogMultiPreview::setup, '$' is gone, starting in '$'", start, folder);
        if (!folder.isEmpty())
            m_fileDialog->setDirectory(folder);
    }
    m_fileDialog->setViewMode(QFileDialog::Detail);
    // The non-native Qt dialog is needed for the tree view and file-system model that this class
    // and select_entry find among its children.
    m_fileDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Size and type stay in sight beside the preview.
    if (auto *view = m_fileDialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        view->header()->resizeSection(0, 200);

    // The file dialog is added first, so it sits before the preview in the splitter.
    m_container = new XContainerPreviews();
    m_splitter = content->add(new qel::XSplitter(true), true);
    m_splitter->addWidget(m_fileDialog);
    m_splitter->addWidget(m_container);

    m_fileDialog->listenerCurrentChanged += [this](const QString &path) { on_show_entry(path); };
    m_fileDialog->listenerDone += [this](int code) { on_finish(code); };

    setBounds(50, 50, 950, 600);
    // Room for the preview until the user's own split comes back from the node.
    m_splitter->setSizes({560, 390});
    if (node)
        m_splitter->nodeToState(node, kSplitter);
    m_container->addStandardPreviews();
}

void DiaSelectFile::add_preview(qel::Preview *preview)
{
    if (!m_container)
        qel::nullPointerHandling(__FILE__, __LINE__, "panPreview == NULL");
    if (!preview)
        qel::nullPointerHandling(__FILE__, __LINE__, "preview == NULL");
    m_container->add_preview(preview, true, true);
}

void DiaSelectFile::setNameFilters(const QStringList &filters)
{
    m_fileDialog->setNameFilters(filters);
}

void DiaSelectFile::on_show_entry(const QString &path)
{
    // The entry may be empty while the dialog changes folders.
    if (path.isEmpty() || !m_container)
        return;
    const QFileInfo info(path);
    qel::Preview *preview = nullptr;
    if (info.isDir()) {
        preview = m_container->previewDirectory();
        // A folder without a directory preview shows nothing and leaves the title unchanged.
        if (!preview)
            return;
    }
    setTitle(path);
    if (!preview)
        preview = m_container->previewByExtension(info.suffix().toLower());
    if (!preview)
        preview = m_container->defaultPreview();
    if (!preview)
        return;
    preview->open_file(info);
    m_container->show_preview(preview);
}

void DiaSelectFile::on_finish(int code)
{
    // Only Accepted and Rejected are acted on; any other code leaves the dialog open. The split
    // and folder are saved only on accept.
    if (code == QDialog::Accepted) {
        // What the user accepted, a typed name included, not what was shown last.
        m_accepted = m_fileDialog->selectedFiles().value(0);
        if (qel::XNode *node = getNodeWin()) {
            m_splitter->stateToNode(node, kSplitter);
            if (!m_accepted.isEmpty())
                node->setString(kPath, qel::getDirPath(m_accepted));
        }
        accept();
    } else if (code == QDialog::Rejected) {
        m_accepted.clear();
        reject();
    }
}

void DiaSelectFile::select_entry(const QString &path)
{
    auto *model = m_fileDialog->findChild<QFileSystemModel *>();
    auto *view = m_fileDialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!model || !view)
        return;
    m_fileDialog->setDirectory(QFileInfo(path).absolutePath());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // If the folder is already listed, the index is valid at once and the entry is selected
    // immediately.
    const QModelIndex index = model->index(absolute);
    if (index.isValid()) {
        view->setCurrentIndex(index);
        return;
    }
    // Otherwise a self-disconnecting connection is used. The shared pointer lets the lambda reach
    // its own connection, which stays connected across directoryLoaded signals that do not yet
    // contain the entry. The connection also ends with the dialog, which is its context object.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(model, &QFileSystemModel::directoryLoaded, this, [model, view, absolute, once](const QString &) {
        const QModelIndex loaded = model->index(absolute);
        if (!loaded.isValid())
            return;
        QObject::disconnect(*once);
        view->setCurrentIndex(loaded);
    });
}

QString DiaSelectFile::getSelectedFile()
{
    // Cleared first, so a cancelled or closed run cannot return the previous run's entry.
    m_accepted.clear();
    // A file dialog hides itself when it ends; the next run shows it again.
    m_fileDialog->setVisible(true);
    const int code = exec();
    if (code != QDialog::Accepted || m_accepted.isEmpty()) {
        if (qel::XTools::isDebug())
            qel::logDebug("XFileDialogMultiPreview::getSelectedFile, Dialog cancelled ...");
        return QString();
    }
    if (qel::XTools::isDebug())
        qel::logDebug("XFileDialogMultiPreview::getSelectedFile, selected file '$'", m_accepted);
    return m_accepted;
}

QString DiaSelectFile::run(qel::XNode *node, const std::function<void(DiaSelectFile &)> &prepare)
{
    // The dialog lives on the stack and is destroyed once the path is returned.
    DiaSelectFile dialog;
    dialog.setup(node);
    if (prepare)
        prepare(dialog);
    return dialog.getSelectedFile();
}

QString DiaSelectFile::select_file(qel::XNode *node, const QString &filter)
{
    // Capturing the filter by reference works because prepare runs inside run, before this call
    // returns.
    return run(node, [&filter](DiaSelectFile &dialog) { dialog.fileDialog()->setNameFilter(filter); });
}

QString DiaSelectFile::select_file(qel::XNode *node, const QStringList &filters)
{
    return run(node, [&filters](DiaSelectFile &dialog) { dialog.setNameFilters(filters); });
}

} // namespace sorvik
