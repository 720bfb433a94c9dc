#include "qel/vistra/XTextViewModel.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

#include <algorithm>
#include <climits>

namespace qel {
namespace viewText {

namespace {

// The most bytes decoded into one text: a QString holds fewer than 2^30
// characters, and every byte may become one.
constexpr std::uint64_t kLargestText = (std::uint64_t(1) << 30) - 64;

// The number of leading bytes of data[0, n) that end on a whole UTF-8
// character: a lead byte near the end whose sequence runs past n is cut off.
int wholeCharacterBytes(const QByteArray &data)
{
    const int n = data.size();
    for (int i = n - 1; i >= 0 && i >= n - 4; --i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const int need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return i + need > n ? i : n;
    }
    return n;
}

} // namespace

XTextViewModel::XTextViewModel(QObject *parent) : XStringListModel(parent)
{
    QObject::connect(this, &QAbstractItemModel::modelReset, this, [this] { listenerReset.fire(); });
}

XTextViewModel::~XTextViewModel() = default;

const XLineInfo &XTextViewModel::emptyLineInfo()
{
    static const XLineInfo record;
    return record;
}

const std::vector<XLineInfo> &XTextViewModel::emptyLineInfos()
{
    static const std::vector<XLineInfo> records;
    return records;
}

const XLineInfo &XTextViewModel::lineInfoFromRamPos(std::uint64_t) const { return emptyLineInfo(); }

const XLineInfo &XTextViewModel::lineInfoAt(unsigned) const { return emptyLineInfo(); }

std::vector<const XLineInfo *> XTextViewModel::paragraphLineInfosAt(unsigned) const { return {}; }

std::int64_t XTextViewModel::bytesCount() const { return -1; }

QString XTextViewModel::midString(std::uint64_t, std::uint64_t) const { return QString(); }

int XTextViewModel::logicalRow(std::uint64_t) const { return -1; }

QString XTextViewModel::paragraphAtRow(int, const XLineInfo &, int &) const { return QString(); }

int XTextViewModel::countRealLines() const { return 0; }

bool XTextViewModel::isReadable() const
{
    if (!reader.isFaulted())
        return true;
    if (!unreadableReported) {
        unreadableReported = true;
        logError("XTextViewModel, '$' became unreadable (truncated while shown?), its rows show empty",
                 reader.getFile());
        listenerUnreadable.fire();
    }
    return false;
}

bool XTextViewModel::readBytes(std::int64_t pos, std::uint64_t len, QByteArray &out) const
{
    if (!isReadable())
        return false;
    if (reader.readBytes(pos, len, out))
        return true;
    isReadable(); // reports a fault the read just found
    return false;
}

QString XTextViewModel::get_text(std::uint64_t sizeLimit) const
{
    if (!ownText.isEmpty())
        return QString::fromUtf8(ownText);
    const char *mem = reader.getMemory();
    std::uint64_t size = reader.getMemorySize();
    if (mem == nullptr) {
        logError("XTextViewModel::get_text, pMem == nullptr, sz:$, return empty string !",
                 format1000(std::int64_t(size)));
        return QString();
    }
    const std::uint64_t limit = std::min(sizeLimit, kLargestText);
    const bool cut = size > limit;
    if (cut) {
        logError("XTextViewModel::get_text, sz > sizeLimit, set limit to:$", format1000(std::int64_t(limit)));
        size = limit;
    }
    logDebug("XTextViewModel::get_text, sz:$", format1000(std::int64_t(size)));
    QByteArray bytes;
    if (!readBytes(0, size, bytes))
        return QString();
    if (cut)
        bytes.truncate(wholeCharacterBytes(bytes));
    return QString::fromUtf8(bytes);
}

} // namespace viewText
} // namespace qel
