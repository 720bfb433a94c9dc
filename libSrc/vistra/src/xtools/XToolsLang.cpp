/*
 * Translates interface texts through a table of Message nodes, each holding an "en" child with the
 * English text and children named by language code. The table is read lazily into XTools::nGUI
 * from the configured language path or the default one. An unreadable table becomes an empty GUI
 * root, so lookups return their key. xt scans entries in order and returns the first translation
 * whose English text matches and whose text in XTools::lang is not empty. lang_ini can prefer a
 * user copy next to the configuration; when that copy does not parse, it falls back to the path's
 * table, sets the broken copy aside under a timestamped name and writes the table in its place.
 */
#include "qel/vistra/XTools.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/Qelvane.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <set>

namespace qel {

namespace {

const QString kMessage = QStringLiteral("Message");
const QString kEnglish = QStringLiteral("en");
const QString kUserCopy = QStringLiteral("lang.xml");

const XNode *firstChildOfType(const XNode *node, const QString &type)
{
    for (const XNode *child : node->children()) {
        if (child->getType() == type)
            return child;
    }
    return nullptr;
}

XNode *emptyTable()
{
    auto *root = new XNode;
    root->setType(QStringLiteral("GUI"));
    return root;
}

// What the table holds that lookups will pass over, said once at load.
void checkTable(const XNode *root, const QString &path)
{
    // A wrong root is reported, not rejected.
    if (root->getType() != QLatin1String("GUI"))
        logWarn("XTools::lang, the root of '$' is '$', not GUI; its Message entries are used", path, root->getType());
    int withoutEnglish = 0;
    int duplicates = 0;
    QSet<QString> keys;
    for (const XNode *entry : root->children()) {
        if (entry->getType() != kMessage)
            continue;
        const XNode *english = firstChildOfType(entry, kEnglish);
        if (!english || english->getText().isEmpty()) {
            ++withoutEnglish;
            continue;
        }
        // Keys are folded the same way as returned texts, so texts that fold alike count as
        // duplicates.
        const QString key = XNode::foldText(english->getText());
        if (keys.contains(key))
            ++duplicates;
        else
            keys.insert(key);
    }
    if (withoutEnglish > 0)
        logWarn("XTools::lang, '$': $ entries without an English text are skipped", path, withoutEnglish);
    if (duplicates > 0)
        logDebug("XTools::lang, '$': $ English texts repeat; the first with a text in the language wins", path,
            duplicates);
}

// The table at the path, or null after one ERROR line.
XNode *readTable(const QString &path)
{
    XNode *root = XNode::parseFile(path);
    if (!root) {
        logError("XTools::lang, cannot parse '$', texts stay untranslated", path);
        return nullptr;
    }
    checkTable(root, path);
    return root;
}

QString tablePath()
{
    const QString path = XTools::get_lang_path();
    // An empty configured path falls back to the default table.
    return path.isEmpty() ? XTools::strDefaultLangPath : path;
}

const XNode *loadedTable()
{
    // Once nGUI is set, every later call reuses it, so the path is read only on the first lookup.
    if (!XTools::nGUI) {
        XNode *root = readTable(tablePath());
        XTools::nGUI = root ? root : emptyTable();
    }
    return XTools::nGUI;
}

} // namespace

namespace {
std::function<void(const QString &)> &lookupHook()
{
    // Function-local static: built on first use, shared by every xt call.
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

void set_xt_lookup_hook(std::function<void(const QString &)> hook)
{
    lookupHook() = std::move(hook);
}

QString xt(const QString &key)
{
    // The table is loaded even when the key is empty.
    const XNode *table = loadedTable();
    if (key.isEmpty())
        return key;
    // The hook sees every non-empty key before the lookup, whether or not a translation is found.
    if (lookupHook())
        lookupHook()(key);
    const QString &language = XTools::lang;
    for (const XNode *entry : table->children()) {
        if (entry->getType() != kMessage)
            continue;
        const XNode *english = firstChildOfType(entry, kEnglish);
        if (!english || !english->isText(key))
            continue;
        const XNode *text = firstChildOfType(entry, language);
        // A missing or empty translation falls through to later entries, so a repeated English
        // text can still supply it.
        if (!text || text->getText().isEmpty())
            continue;
        return XNode::foldText(text->getText());
    }
    // Untranslated texts come back unchanged.
    return key;
}

XNode *XTools::lang_ini(bool preferUserCopy)
{
    // An already loaded table is returned as it is, whatever preferUserCopy says.
    if (nGUI)
        return nGUI;
    if (!preferUserCopy) {
        loadedTable();
        return nGUI;
    }
    const QString copy = Qelvane::get_absolute_dir().absoluteFilePath(kUserCopy);
    const bool copyExists = QFileInfo::exists(copy);
    if (copyExists) {
        // A user copy that does not parse falls through to the configured table.
        if (XNode *root = readTable(copy)) {
            nGUI = root;
            return nGUI;
        }
    }
    XNode *root = readTable(tablePath());
    if (!root) {
        // Nothing to put in its place: whatever the user has stays as it is.
        nGUI = emptyTable();
        return nGUI;
    }
    nGUI = root;
    // Reached with copyExists only when the copy failed to parse, so only a broken copy is set
    // aside.
    if (copyExists) {
        // The user's edits are kept for repair; the compiled-in table takes the name.
        const QString aside = copy + QStringLiteral(".broken-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        if (!QFile::rename(copy, aside)) {
            logError("XTools::lang_ini, '$' is broken and cannot be renamed to '$'", copy, aside);
            // The rename failed, so the broken copy is left in place and not overwritten.
            return nGUI;
        }
        logWarn("XTools::lang_ini, '$' is broken, kept as '$'", copy, aside);
    }
    // Also runs when no copy existed, so the first call creates the user copy.
    if (!nGUI->saveNodeToXml(copy, QString()))
        logError("XTools::lang_ini, cannot write '$'", copy);
    return nGUI;
}

std::vector<QString> XTools::get_ar_lang_from_node(const XNode *node)
{
    if (!node)
        return {};
    // The set sorts and deduplicates the codes; "en" and any other child type of a Message are
    // included.
    std::set<QString> codes;
    for (const XNode *entry : node->children()) {
        if (entry->getType() != kMessage)
            continue;
        for (const XNode *child : entry->children())
            codes.insert(child->getType());
    }
    return std::vector<QString>(codes.begin(), codes.end());
}

std::vector<QString> XTools::get_ar_lang()
{
    // An empty path is set to the default before the table is loaded.
    if (strLangPath.isEmpty())
        strLangPath = strDefaultLangPath;
    return get_ar_lang_from_node(loadedTable());
}

bool XTools::is_lang_valid(const QString &code)
{
    const std::vector<QString> codes = get_ar_lang();
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        return false;
    lang = code;
    return true;
}

bool XTools::set_lang(const QString &code)
{
    if (!is_lang_valid(code)) {
        logWarn("XTools::set_lang, the translation table offers no '$'", code);
        return false;
    }
    lang = code;
    return true;
}

QString XTools::get_lang_path()
{
    return strLangPath;
}

void XTools::set_lang_path(const QString &path)
{
    strLangPath = path;
}

} // namespace qel
