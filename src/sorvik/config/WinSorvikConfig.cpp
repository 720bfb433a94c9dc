/*
 * Reads, writes and logs the program's one settings record, gConfig, against a configuration
 * element and its "TextFiles" child. fromNode fills each member from its attribute, falling back
 * either to a fixed value or to the member's current value. It replaces a thread count outside
 * 1...64 by 2, and a missing extension list or folder filter by the built-in defaults. It then
 * warns about font sizes, scope and line-information position, which it keeps as stored for the
 * *Used accessors to hold to their ranges. toNode writes every stored member back under the same
 * keys, paths through the base64 string accessors.
 */
#include "config/WinSorvikConfig.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XTools.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace sorvik {

// Its constructor uses none of the key constants below, which are initialized after it in this
// file; only homeFolder and count_hardware_threads run then.
WinSorvikConfig gConfig;

namespace {

// The attribute names of the stored element; renaming one leaves the values users stored under the
// old name unread.
const QString kTextFiles = QStringLiteral("TextFiles");
const QString kExt = QStringLiteral("ext");
const QString kRoot = QStringLiteral("root");
const QString kFlagUseRootFolder = QStringLiteral("flagUseRootFolder");
const QString kFlagUseFilter = QStringLiteral("flagUseFilter");
const QString kFlagTreeDirOnly = QStringLiteral("flagTreeDirOnly");
const QString kFlagTreeDateSize = QStringLiteral("flagTreeDateSize");
const QString kFlagTreeMouseOverInfo = QStringLiteral("flagTreeMouseOverInfo");
const QString kFlagRuler = QStringLiteral("flagRuler");
const QString kFlagAutoWrap = QStringLiteral("flagAutoWrap");
const QString kFlagStatusBar = QStringLiteral("flagStatusBar");
const QString kFlagConfirmQuit = QStringLiteral("flagConfirmQuit");
const QString kFlagReadOnly = QStringLiteral("flag_sk_read_only");
const QString kFlagPropAutoLoad = QStringLiteral("flagPropAutoLoad");
const QString kMaxChecksumSize = QStringLiteral("max_file_size_auto_calc_checksums");
const QString kFilterBits = QStringLiteral("filterBits");
const QString kScope = QStringLiteral("scope");
const QString kFlagRegEx = QStringLiteral("flagRegEx");
const QString kHotkeyCyclePreviews = QStringLiteral("HotkeyCyclePreviews");
const QString kCountThreads = QStringLiteral("countThreads");
const QString kFontSizeHexView = QStringLiteral("fontSizeHexView");
const QString kFontSize = QStringLiteral("fontSize");
const QString kFilter = QStringLiteral("filter");
const QString kFlagUseStartFolder = QStringLiteral("flagUseStartFolder");
const QString kStartFolder = QStringLiteral("startFolder");
const QString kLiPos = QStringLiteral("li_pos");

// fromNode applies the thread bounds and the *Used accessors apply the font bounds: a stored
// countThreads of 0 or 65 becomes 2, while a fontSize of 4 is used as 6.
const std::uint32_t kThreadsMin = 1;
const std::uint32_t kThreadsMax = 64;
const std::uint32_t kThreadsFallback = 2;
const std::uint32_t kFontMin = 6;
const std::uint32_t kFontMax = 64;

QStringList splitExtensions(const QString &text)
{
    // Compiled once; any run of commas and whitespace separates, and SkipEmptyParts drops the
    // pieces left by leading, trailing or doubled separators, so "txt, md ,,log" gives txt, md and
    // log.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// The home folder from HOMEDRIVE and HOMEPATH when either reads non-empty; with only HOMEPATH set
// the result is that path alone, and with neither, Qt's home path.
QString homeFolder()
{
    const QString drive = qel::getEnv(QStringLiteral("HOMEDRIVE"));
    const QString path = qel::getEnv(QStringLiteral("HOMEPATH"));
    if (!drive.isEmpty() || !path.isEmpty())
        return drive + path;
    return QDir::homePath();
}


} // namespace

WinSorvikConfig::WinSorvikConfig()
    : countThreads(qel::count_hardware_threads(8))
    , startFolder(homeFolder())
{
}

// For example a set {txt, md, c} becomes "c,md,txt"; an empty set gives an empty text.
QString WinSorvikConfig::text_preview_extensions()
{
    QStringList joined;
    for (const QString &extension : qel::PreviewAscii::get_text_file_extensions())
        joined << extension;
    // The preview keeps a set; sorted, the stored default reads the same on every run.
    joined.sort();
    return joined.join(QLatin1Char(','));
}

// Checked on each call: a path that is missing or not a folder on this system is left out, so the
// list may hold fewer than four entries or none.
FolderList WinSorvikConfig::default_filter_folders()
{
    FolderList folders;
    for (const char *path : {"/proc", "/sys", "/dev", "/run"}) {
        const QFileInfo info(QString::fromLatin1(path));
        if (info.isDir())
            folders.push_back(info);
    }
    return folders;
}

// The refusal comes before ext is touched, so an empty or separator-only text keeps the current
// extensions; otherwise duplicates collapse in the set, e.g. "txt,TXT,txt" keeps txt and TXT.
bool WinSorvikConfig::ext_from_string(const QString &text)
{
    const QStringList parts = splitExtensions(text);
    if (parts.isEmpty()) {
        qel::logError("WinSorvikConfig::ext_from_string, EMPTY");
        return false;
    }
    ext.clear();
    for (const QString &part : parts)
        ext.insert(part);
    return true;
}

// Unsorted, the order is the set's own; toNode passes false, so the stored text's order can differ
// from save to save.
QString WinSorvikConfig::ext_to_string(bool sorted) const
{
    QStringList parts;
    for (const QString &extension : ext)
        parts << extension;
    if (sorted)
        std::sort(parts.begin(), parts.end());
    return parts.join(QLatin1Char(','));
}

// Duplicates are judged by the absolute path text, compared exactly in a linear scan; the first
// occurrence keeps its place.
bool add_folder(FolderList &folders, const QFileInfo &folder)
{
    const QString path = folder.absoluteFilePath();
    for (const QFileInfo &known : folders)
        if (known.absoluteFilePath() == path)
            return false;
    folders.push_back(folder);
    return true;
}

// An empty list gives an empty text, which fromNode reads back as no folders and replaces by the
// defaults.
QString filter_to_string(const FolderList &folders)
{
    QStringList parts;
    for (const QFileInfo &folder : folders)
        parts << folder.absoluteFilePath();
    return parts.join(QLatin1Char(';'));
}

void WinSorvikConfig::fromNode(qel::XNode *nConfig)
{
    if (!nConfig)
        qel::nullPointerHandling(__FILE__, __LINE__, "nConfig == NULL");

    // A missing or empty ext attribute falls back to the text preview's sorted extensions.
    QString extText = nConfig->getCreateNode(kTextFiles)->getString(kExt, QString());
    if (extText.isEmpty())
        extText = text_preview_extensions();
    const QStringList parts = splitExtensions(extText);
    for (const QString &part : parts)
        ext.insert(part);
    if (parts.isEmpty())
        qel::logError("WinSorvikConfig::ext_from_string, EMPTY");

    // Some keys fall back to a fixed value (flagUseRootFolder, the three tree flags,
    // HotkeyCyclePreviews, fontSizeHexView, flagUseStartFolder, li_pos) and take it whenever the
    // key is missing; the others fall back to the member's current value, which on gConfig is its
    // initializer.
    flagUseRootFolder = nConfig->getBool(kFlagUseRootFolder, false);
    root = nConfig->getBase64String(kRoot, QString());
    flagUseFilter = nConfig->getBool(kFlagUseFilter, flagUseFilter);
    flagTreeDirOnly = nConfig->getBool(kFlagTreeDirOnly, false);
    flagTreeDateSize = nConfig->getBool(kFlagTreeDateSize, false);
    flagTreeMouseOverInfo = nConfig->getBool(kFlagTreeMouseOverInfo, true);
    flagRuler = nConfig->getBool(kFlagRuler, flagRuler);
    flagAutoWrap = nConfig->getBool(kFlagAutoWrap, flagAutoWrap);
    flagStatusBar = nConfig->getBool(kFlagStatusBar, flagStatusBar);
    flagConfirmQuit = nConfig->getBool(kFlagConfirmQuit, flagConfirmQuit);
    flag_sk_read_only = nConfig->getBool(kFlagReadOnly, flag_sk_read_only);
    flagPropAutoLoad = nConfig->getBool(kFlagPropAutoLoad, flagPropAutoLoad);
    // The default is narrowed to 32 bits for getUInt and the result comes back as 32 bits, so 3
    // stays 3 but a value above 4294967295 does not survive a save and load.
    max_file_size_auto_calc_checksums = nConfig->getUInt(kMaxChecksumSize,
        static_cast<std::uint32_t>(max_file_size_auto_calc_checksums));
    filterBits = nConfig->getUInt(kFilterBits, filterBits);
    scope = nConfig->getUInt(kScope, scope);
    flagRegEx = nConfig->getBool(kFlagRegEx, flagRegEx);
    HotkeyCyclePreviews = nConfig->getUInt(kHotkeyCyclePreviews, 0x6000000);
    countThreads = nConfig->getUInt(kCountThreads, countThreads);
    // Out-of-range counts are replaced, not clamped: 0 and 65 both become 2, while 1 and 64 are
    // kept.
    if (countThreads < kThreadsMin || countThreads > kThreadsMax) {
        qel::logError("WinSorvikConfig::fromNode, countThreads:$, allowed range 1...64, set to 2", countThreads);
        countThreads = kThreadsFallback;
    }
    fontSizeHexView = nConfig->getUInt(kFontSizeHexView, 14);
    fontSize = nConfig->getUInt(kFontSize, fontSize);

    // Taken in the stored order, also from files that stored it in another.
    filter.clear();
    // Split at ';' with empty pieces dropped, then deduplicated by absolute path: "/a;;/b;/a"
    // gives /a and /b. A relative entry becomes absolute against the current directory through
    // QFileInfo.
    const QStringList folders = nConfig->getBase64String(kFilter, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &folder : folders)
        add_folder(filter, QFileInfo(folder));
    // An empty or missing filter text yields the defaults, so a list the user emptied comes back
    // as those of /proc, /sys, /dev and /run that exist.
    if (filter.empty())
        filter = default_filter_folders();

    flagUseStartFolder = nConfig->getBool(kFlagUseStartFolder, false);
    // A missing key keeps the home folder the constructor set.
    startFolder = nConfig->getBase64String(kStartFolder, startFolder);
    li_pos = nConfig->getInt(kLiPos, 1);

    // Kept as stored; say once what the viewers and the search will use instead.
    if (fontSizeUsed() != fontSize)
        qel::logWarn("WinSorvikConfig::fromNode, fontSize:$ outside 6...64, used as $", fontSize, fontSizeUsed());
    if (fontSizeHexViewUsed() != fontSizeHexView)
        qel::logWarn("WinSorvikConfig::fromNode, fontSizeHexView:$ outside 6...64, used as $", fontSizeHexView,
            fontSizeHexViewUsed());
    // For example a stored scope of 5 or li_pos of -1 logs a warning and reads as 1 through
    // scopeUsed and li_posUsed, while the member keeps 5 or -1, so toNode writes it back
    // unchanged.
    if (scopeUsed() != scope)
        qel::logWarn("WinSorvikConfig::fromNode, scope:$ outside 0...2, used as 1", scope);
    if (li_posUsed() != li_pos)
        qel::logWarn("WinSorvikConfig::fromNode, li_pos:$ outside 0...2, used as 1", li_pos);
}

// Out-of-range font sizes, scope and li_pos are written as they are; the extensions go out in the
// set's order.
void WinSorvikConfig::toNode(qel::XNode *nConfig) const
{
    if (!nConfig)
        qel::nullPointerHandling(__FILE__, __LINE__, "nConfig == NULL");
    nConfig->getCreateNode(kTextFiles)->setString(kExt, ext_to_string(false));
    nConfig->setBase64String(kRoot, root);
    nConfig->setBool(kFlagUseRootFolder, flagUseRootFolder);
    nConfig->setBool(kFlagUseFilter, flagUseFilter);
    nConfig->setBool(kFlagTreeDirOnly, flagTreeDirOnly);
    nConfig->setBool(kFlagTreeDateSize, flagTreeDateSize);
    nConfig->setBool(kFlagTreeMouseOverInfo, flagTreeMouseOverInfo);
    nConfig->setBool(kFlagRuler, flagRuler);
    nConfig->setBool(kFlagAutoWrap, flagAutoWrap);
    nConfig->setBool(kFlagStatusBar, flagStatusBar);
    nConfig->setBool(kFlagConfirmQuit, flagConfirmQuit);
    nConfig->setBool(kFlagReadOnly, flag_sk_read_only);
    nConfig->setBool(kFlagPropAutoLoad, flagPropAutoLoad);
    nConfig->setUInt(kMaxChecksumSize, static_cast<std::uint32_t>(max_file_size_auto_calc_checksums));
    nConfig->setUInt(kFilterBits, filterBits);
    nConfig->setUInt(kScope, scope);
    nConfig->setBool(kFlagRegEx, flagRegEx);
    nConfig->setUInt(kHotkeyCyclePreviews, HotkeyCyclePreviews);
    nConfig->setUInt(kCountThreads, countThreads);
    nConfig->setUInt(kFontSizeHexView, fontSizeHexView);
    nConfig->setUInt(kFontSize, fontSize);
    // Absolute paths joined with ';' in list order, so fromNode restores the same order.
    nConfig->setBase64String(kFilter, filter_to_string(filter));
    nConfig->setBool(kFlagUseStartFolder, flagUseStartFolder);
    nConfig->setBase64String(kStartFolder, startFolder);
    nConfig->setInt(kLiPos, li_pos);
}

// Debug dump with members four columns deeper than the heading and filter folders eight; it also
// shows XTools::lang, which this record does not hold, and ends with an empty line.
void WinSorvikConfig::print(unsigned indentation) const
{
    const unsigned in = indentation + 4;
    qel::logDebugIndented(indentation, "WinSorvikConfig");
    qel::logDebugIndented(in, "countThreads:$", countThreads);
    qel::logDebugIndented(in, "ext:$", ext_to_string(false));
    qel::logDebugIndented(in, "filter[$]", static_cast<unsigned>(filter.size()));
    for (const QFileInfo &folder : filter)
        qel::logDebugIndented(in + 4, "$;", folder.absoluteFilePath());
    qel::logDebugIndented(in, "fontSize:$", fontSize);
    qel::logDebugIndented(in, "li_pos:$", li_pos);
    qel::logDebugIndented(in, "flagRuler:$", flagRuler);
    qel::logDebugIndented(in, "flagStatusBar:$", flagStatusBar);
    qel::logDebugIndented(in, "flagConfirmQuit:$", flagConfirmQuit);
    qel::logDebugIndented(in, "flag_sk_read_only:$", flag_sk_read_only);
    qel::logDebugIndented(in, "flagUseStartFolder:$", flagUseStartFolder);
    qel::logDebugIndented(in, "sStartFolder:$", startFolder);
    qel::logDebugIndented(in, "flagUseRootFolder:$", flagUseRootFolder);
    qel::logDebugIndented(in, "sRootFolder:$", root);
    qel::logDebugIndented(in, "flagTreeDateSize:$", flagTreeDateSize);
    qel::logDebugIndented(in, "flagTreeDirOnly:$", flagTreeDirOnly);
    qel::logDebugIndented(in, "flagTreeMouseOverInfo:$", flagTreeMouseOverInfo);
    qel::logDebugIndented(in, "filterBits:$", filterBits);
    qel::logDebugIndented(in, "scope:$", scope);
    qel::logDebugIndented(in, "property auto load:$", flagPropAutoLoad);
    qel::logDebugIndented(in, "max size prop auto load:$", max_file_size_auto_calc_checksums);
    qel::logDebugIndented(in, "XTools::lang:$", qel::XTools::lang);
    qel::logDebugIndented(0, "");
}

// std::clamp to 6...64: 4 gives 6, 14 stays, 80 gives 64.
std::uint32_t WinSorvikConfig::fontSizeUsed() const
{
    return std::clamp(fontSize, kFontMin, kFontMax);
}

std::uint32_t WinSorvikConfig::fontSizeHexViewUsed() const
{
    return std::clamp(fontSizeHexView, kFontMin, kFontMax);
}

// 0, 1 and 2 pass; anything above 2 reads as 1, and being unsigned it has no negative case.
std::uint32_t WinSorvikConfig::scopeUsed() const
{
    return scope <= 2 ? scope : 1;
}

// Negative values and values above 2 read as 1, e.g. -1 and 3 both give 1.
int WinSorvikConfig::li_posUsed() const
{
    return li_pos >= 0 && li_pos <= 2 ? li_pos : 1;
}

} // namespace sorvik
