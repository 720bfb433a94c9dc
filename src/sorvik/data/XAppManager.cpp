/*
 * Holds the process-wide program list in file-local state: the file path, the tree, the save-block
 * flag and the name of the last moved-aside file. It moves the list between that tree and the
 * compressed file. load resets the run's flags, probes the file, and reads it through the "app"
 * supporter into a scratch tree. It takes that tree only when it has the program-list shape;
 * anything else it read is moved aside. save refuses while a load has blocked saving, so the path
 * must be set (ini_file_path or set_file_path) and load called before save. Each place that
 * replaces the tree re-links parents with set_parent_recursive.
 */
#include "data/XAppManager.h"

#include "data/XApp.h"
#include "data/XType_App.h"

#include "qel/Logger.h"
#include "qel/xformat.h"
#include "qel/vistra/XTools.h"

#include <QDateTime>
#include <QFile>

namespace sorvik {

namespace XAppManager {

const QString key_programs = QStringLiteral("programs");

namespace {

QFileInfo filePath;
qel::XTree programs;
// Set when the file of this run could be neither read nor moved aside.
bool saveBlocked = false;
// Where the last load moved a damaged file.
QString movedAside;

// A program list is a tree whose "programs" are program records.
bool isProgramList(const qel::XTree &tree)
{
    // The key must exist before getVal is asked for it; a tree without it is not a list.
    if (!tree.containsKey(key_programs))
        return false;
    const qel::XVal &value = tree.getVal(key_programs);
    if (!value.isArray() || !value.hasData())
        return false;
    // The cast rests on the isArray check above. The element type must be the XApp type text, so
    // an array of plain trees or of another type is refused.
    const auto *array = static_cast<const qel::XTreeArray *>(value.object());
    return array->type() == XType_App::str_XApp;
}

// Keeps the bytes of a damaged file for repair; the next save writes anew.
void moveAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = path + QStringLiteral(".broken-") + stamp;
    // When a file with that stamp already exists (two damaged loads in the same second), numbered
    // suffixes "<stamp>-1" up to "<stamp>-99" are tried.
    for (int i = 1; QFileInfo::exists(aside) && i < 100; ++i)
        aside = path + QStringLiteral(".broken-") + stamp + QStringLiteral("-") + QString::number(i);
    // A failed rename blocks saving, since writing would replace the only copy of the damaged
    // bytes.
    if (!QFile::rename(path, aside)) {
        saveBlocked = true;
        qel::logError("XAppManager::load, '$' is damaged and cannot be moved aside: the program list is not saved "
                      "in this run",
            path);
        return;
    }
    movedAside = aside;
    qel::logError("XAppManager::load, '$' is damaged, kept as '$'", path, aside);
}

} // namespace

void ini_file_path()
{
    filePath = qel::XTools::get_absolute_config_file_path(QStringLiteral("sorvik-apps.bin"));
}

void set_file_path(const QFileInfo &file)
{
    filePath = file;
}

QFileInfo file_path()
{
    return filePath;
}

QString moved_aside_to()
{
    return movedAside;
}

bool is_save_blocked()
{
    return saveBlocked;
}

bool load()
{
    // Each load starts the run's state afresh, so a block from an earlier load does not outlive a
    // later successful one.
    saveBlocked = false;
    movedAside.clear();
    // refresh drops cached file data so that exists and isFile see the file as it is now.
    filePath.refresh();
    const QString path = filePath.absoluteFilePath();
    // A missing file leaves saving allowed, so a later save creates it.
    if (!filePath.exists()) {
        qel::Logger::printToCout(qel::xformat("XAppManager::load, '$' does not exist", path));
        return false;
    }
    QFile probe(path);
    if (!filePath.isFile() || !probe.open(QIODevice::ReadOnly)) {
        // Not damaged, only out of reach: left as it is, and not written over.
        saveBlocked = true;
        qel::logError("XTree::load_from_compressed_file, problems");
        qel::logError("XAppManager::load, '$' cannot be read: the program list is not saved in this run", path);
        return false;
    }
    // The probe only tells an unreadable file from a damaged one; the tree then reads the file by
    // its path.
    probe.close();
    qel::XTree loaded;
    // Reading goes into a scratch tree, so a damaged file leaves the current list unchanged.
    if (loaded.load_from_compressed_file(path, XType_App::instance()) && isProgramList(loaded)) {
        loaded.set_parent_recursive();
        programs = std::move(loaded);
        return true;
    }
    moveAside(path);
    return false;
}

bool save()
{
    const QString path = filePath.absoluteFilePath();
    if (saveBlocked) {
        qel::logError("XAppManager::save, '$' could not be read in this run and is kept: not saved", path);
        return false;
    }
    return programs.save_as_compressed_file(path, XType_App::instance());
}

qel::XTree defaults()
{
    qel::XTree tree;
    // The one slot starts as a record without keys, so only the keys set below are written;
    // "flagEnabled" stays absent and reads true.
    qel::XTreeArray &array = XType_App::createAppArray(tree[key_programs], 1);
    auto *notepad = static_cast<XApp *>(array.elementObject(0));
    notepad->set_name(QStringLiteral("notepad"));
    // The desktop's default program for the file.
    notepad->set_path(QStringLiteral("xdg-open"));
    notepad->set_title(QStringLiteral("Classical notepad"));
    notepad->set_flagTerminal(false);
    notepad->set_arguments(QStringLiteral("$(G_PATH)"));
    notepad->set_toolTip(QStringLiteral("Windows Standard Editor"));
    tree.set_parent_recursive();
    // The built list is dumped to the log before it is returned.
    tree.show(XType_App::instance(), 0, QString(), false, -1);
    return tree;
}

void set_defaults()
{
    programs = defaults();
    programs.set_parent_recursive();
}

std::vector<XApp *> get_programs()
{
    std::vector<XApp *> records;
    const qel::XTreeArray &array = programs.get_tree_array(key_programs);
    records.reserve(array.size());
    // Elements that are not XApp objects are skipped, so the result can be shorter than the array.
    for (std::uint64_t i = 0; i < array.size(); ++i)
        if (auto *record = dynamic_cast<XApp *>(array.elementObject(i)))
            records.push_back(record);
    return records;
}

qel::XTree get_copy()
{
    qel::XTree copy;
    // The copy is made with the "app" supporter, which knows the XApp record type.
    programs.copy(copy, XType_App::instance());
    return copy;
}

const qel::XTree &get_tree()
{
    return programs;
}

void set_tree(qel::XTree &&tree)
{
    programs = std::move(tree);
    programs.set_parent_recursive();
}

} // namespace XAppManager

} // namespace sorvik
