#pragma once

#include "qel/XFileFilter.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qel {
class XNode;
}

namespace sorvik {

using ExtensionSet = std::unordered_set<QString, qel::QHashString>;
// The folders the tree hides, each once, in the order the user gave them.
using FolderList = std::vector<QFileInfo>;

// Every user setting of the program that is neither a window geometry nor a
// search history. A plain copyable value; the process-wide instance is
// gConfig, read and written on the GUI thread. Stored as the element
// "Config" (one attribute per key) with the child "TextFiles".
class WinSorvikConfig
{
public:
    WinSorvikConfig();

    // Keys absent from the node take their defaults; a thread count outside
    // 1...64 becomes 2 (ERROR). Other numbers stay as stored: the users of
    // font sizes, scope and line-information position hold them to their
    // ranges (the *Used accessors). A null node is a programming error.
    void fromNode(qel::XNode *nConfig);
    void toNode(qel::XNode *nConfig) const;
    void print(unsigned indentation) const;

    // Replaces ext by the parts of the text split at commas and blanks; an
    // empty text is refused (ERROR, false).
    bool ext_from_string(const QString &text);
    QString ext_to_string(bool sorted) const;

    // The folders the tree hides when nothing else is stored: /proc, /sys,
    // /dev and /run in this order, those that exist.
    static FolderList default_filter_folders();
    // The text preview's extensions joined with ",": the default of ext.
    static QString text_preview_extensions();

    // The stored values held to what the viewers and the search accept:
    // font sizes clamped to 6...64, scope and line-information position
    // outside 0...2 read as 1.
    std::uint32_t fontSizeUsed() const;
    std::uint32_t fontSizeHexViewUsed() const;
    std::uint32_t scopeUsed() const;
    int li_posUsed() const;

    bool flagUseFilter = true;
    bool flagTreeDirOnly = false;
    bool flagTreeDateSize = false;
    bool flagTreeMouseOverInfo = true;
    // The settings dialog's dark-theme choice; never stored.
    bool flagDarkTheme = false;
    bool flagStatusBar = false;
    bool flagConfirmQuit = false;
    bool flag_sk_read_only = true;
    // Where the text viewer shows its line information: 0 off, 1 top right, 2 bottom right.
    int li_pos = 1;
    ExtensionSet ext;
    // Stored and shown in its order, so a list reads the same from save to save.
    FolderList filter;
    std::uint32_t countThreads = 1;
    std::uint32_t filterBits = 32;
    // Content search scope: 0 File, 1 Paragraph, 2 Sentence.
    std::uint32_t scope = 1;
    bool flagRegEx = true;
    std::uint32_t fontSizeHexView = 14;
    std::uint32_t fontSize = 14;
    bool flagRuler = true;
    bool flagAutoWrap = false;
    // Qt modifier bits (Ctrl 0x4000000, Shift 0x2000000, Alt 0x8000000).
    std::uint32_t HotkeyCyclePreviews = 0x6000000;
    bool flagUseStartFolder = true;
    QString startFolder;
    bool flagUseRootFolder = false;
    QString root;
    bool flagPropAutoLoad = true;
    // In units of 1,000,000 bytes; stored as its low 32 bits.
    std::uint64_t max_file_size_auto_calc_checksums = 3;
};

// Appends the folder unless the list holds its absolute path already;
// whether it did.
bool add_folder(FolderList &folders, const QFileInfo &folder);
// The absolute paths joined with ";" in the list's order, no trailing ";".
QString filter_to_string(const FolderList &folders);

// The program's one configuration record, with the built-in defaults until
// the start context reads it.
extern WinSorvikConfig gConfig;

} // namespace sorvik
