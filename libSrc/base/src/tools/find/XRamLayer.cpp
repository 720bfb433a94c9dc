/*
 * Holds one layer of marks over the text loaded by a line reader, together with the layer's id and
 * state flags. Marks enter through add_ram_layer or merge_ramLayer and are found by category, by
 * position or by their active flag. The active-mark helpers set, clear or step that flag, and
 * adapt_layers_order sorts the marks by category. showInfo logs each mark and, when a reader is
 * present, shows the marked text inside its line.
 */
#include "qel/find/XRamLayer.h"

#include "qel/Logger.h"
#include "qel/XLineInfo.h"
#include "qel/XLineReaderDA.h"
#include "qel/xformat.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace qel {
namespace find {

namespace {

// Hashes a range's start and end together so that merge_ramLayer can look up ranges the layer
// already holds.
struct RangeHash
{
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t> &r) const
    {
        return std::hash<std::int64_t>()(r.first * 1000003 ^ r.second);
    }
};

} // namespace

// Clears the source's vector so a moved-from layer holds no marks; the reader pointer is copied,
// so both layers keep pointing at the same reader.
XRamLayer::XRamLayer(XRamLayer &&other) noexcept
    : reader(other.reader),
      arMarkRam(std::move(other.arMarkRam)),
      idLayer(other.idLayer),
      enabled(other.enabled),
      binaryFile(other.binaryFile),
      faulted(other.faulted),
      partial(other.partial)
{
    other.arMarkRam.clear();
}

XRamLayer &XRamLayer::operator=(XRamLayer &&other) noexcept
{
    if (this != &other) {
        reader = other.reader;
        arMarkRam = std::move(other.arMarkRam);
        other.arMarkRam.clear();
        idLayer = other.idLayer;
        enabled = other.enabled;
        binaryFile = other.binaryFile;
        faulted = other.faulted;
        partial = other.partial;
    }
    return *this;
}

void XRamLayer::add_ram_layer(const XRamLayer &other)
{
    // Inserting a vector's own range into itself could invalidate the source iterators if it
    // reallocates, so the marks are copied first; afterwards the layer holds each mark twice.
    if (&other == this) {
        const std::vector<XRam> copy = arMarkRam;
        arMarkRam.insert(arMarkRam.end(), copy.begin(), copy.end());
        return;
    }
    arMarkRam.insert(arMarkRam.end(), other.arMarkRam.begin(), other.arMarkRam.end());
}

// Incoming marks are compared only with the marks held before the merge, so duplicates within
// other itself are all appended.
void XRamLayer::merge_ramLayer(const XRamLayer &other)
{
    if (other.arMarkRam.empty())
        return;
    const std::size_t before = arMarkRam.size();
    if (before == 0) {
        add_ram_layer(other);
        return;
    }
    // Small layers (the common case in a search unit) compare directly; large
    // ones go through a set so that merging stays linear.
    if (&other == this) // every mark is already held
        return;
    // Example: 64 held marks and 64 incoming marks give 4096 comparisons and stay on the direct
    // path; 65 held marks switch to the set, which compares start and end only.
    if (before * other.arMarkRam.size() <= 4096) {
        for (const XRam &mark : other.arMarkRam) {
            bool known = false;
            for (std::size_t i = 0; i < before && !known; ++i)
                known = arMarkRam[i].isEquals(mark);
            if (!known)
                arMarkRam.push_back(mark);
        }
        return;
    }
    std::unordered_set<std::pair<std::int64_t, std::int64_t>, RangeHash> known;
    known.reserve(before);
    for (std::size_t i = 0; i < before; ++i)
        known.emplace(arMarkRam[i].start, arMarkRam[i].end);
    for (const XRam &mark : other.arMarkRam) {
        if (known.find({mark.start, mark.end}) == known.end())
            arMarkRam.push_back(mark);
    }
}

// Removes only the first mark with that category.
void XRamLayer::remove_mark(std::int32_t category)
{
    auto it = std::find_if(arMarkRam.begin(), arMarkRam.end(),
                           [category](const XRam &m) { return m.category == category; });
    if (it != arMarkRam.end())
        arMarkRam.erase(it);
}

const XRam *XRamLayer::mark_by_category(std::int32_t category) const
{
    for (const XRam &m : arMarkRam) {
        if (m.category == category)
            return &m;
    }
    return nullptr;
}

XRam *XRamLayer::mark_by_category(std::int32_t category)
{
    return const_cast<XRam *>(static_cast<const XRamLayer *>(this)->mark_by_category(category));
}

// When no paragraph mark exists, every caller gets the same static default mark, so a write to it
// is seen by later calls that also fail.
XRam &XRamLayer::get_mark_paragraph()
{
    if (XRam *m = mark_by_category(XRam::CATEGORY_PARAGRAPH))
        return *m;
    logError("XRamLayer::get_mark_paragraph, NOT VALID");
    static XRam shared;
    return shared;
}

// Returns the index of the first mark, in vector order, whose range holds pos, or -1 if no mark
// does.
std::int64_t XRamLayer::index_mark_from_position(std::int64_t pos) const
{
    for (std::size_t i = 0; i < arMarkRam.size(); ++i) {
        if (arMarkRam[i].isInRange(pos))
            return std::int64_t(i);
    }
    return -1;
}

XRam *XRamLayer::mark_from_position(std::int64_t pos)
{
    const std::int64_t i = index_mark_from_position(pos);
    return i < 0 ? nullptr : &arMarkRam[std::size_t(i)];
}

std::uint32_t XRamLayer::color_background() const
{
    // The first mark's color stands for the whole layer, which matches set_color_background
    // painting every mark.
    return arMarkRam.empty() ? XRam::COLOR_BG_DEFAULT : arMarkRam.front().color;
}

void XRamLayer::set_color_background(std::uint32_t argb)
{
    for (XRam &m : arMarkRam)
        m.color = argb;
}

const XRam *XRamLayer::active_mark() const
{
    const std::int64_t i = active_mark_index();
    return i < 0 ? nullptr : &arMarkRam[std::size_t(i)];
}

XRam *XRamLayer::active_mark()
{
    const std::int64_t i = active_mark_index();
    return i < 0 ? nullptr : &arMarkRam[std::size_t(i)];
}

// If several active flags are set, the lowest index wins.
std::int64_t XRamLayer::active_mark_index() const
{
    for (std::size_t i = 0; i < arMarkRam.size(); ++i) {
        if (arMarkRam[i].active)
            return std::int64_t(i);
    }
    return -1;
}

void XRamLayer::clear_active_mark()
{
    if (XRam *m = active_mark())
        m->active = false;
}

// Sets only this mark's flag and leaves any other active flag in place, so active_mark_index still
// returns the lowest active index.
void XRamLayer::set_active_mark_index(std::uint64_t index)
{
    if (index >= arMarkRam.size()) {
        logError("XRamLayer::set_active_mark_index, index >= arMarkRam.size, $ > $", index,
                 std::uint64_t(arMarkRam.size()));
        return;
    }
    arMarkRam[std::size_t(index)].active = true;
}

void XRamLayer::set_active_mark_first()
{
    if (arMarkRam.empty()) {
        logError("XRamLayer::set_active_mark_first, arMarkRam.size() == 0");
        return;
    }
    arMarkRam.front().active = true;
}

void XRamLayer::set_active_mark_last()
{
    if (arMarkRam.empty()) {
        logError("XRamLayer::set_active_mark_last, arMarkRam.size() == 0");
        return;
    }
    arMarkRam.back().active = true;
}

// Steps by one and clamps at both ends: in a three-mark layer, forward from index 2 stays at 2 and
// backward from 0 stays at 0. Nothing happens when no mark is active.
void XRamLayer::move_active_mark_index(bool backward)
{
    const std::int64_t old = active_mark_index();
    if (old < 0)
        return;
    arMarkRam[std::size_t(old)].active = false;
    const std::int64_t last = std::int64_t(arMarkRam.size()) - 1;
    const std::int64_t next = backward ? std::max<std::int64_t>(0, old - 1) : std::min(last, old + 1);
    arMarkRam[std::size_t(next)].active = true;
}

// Sorts by category in descending order as unsigned values, so a category of -1 becomes 0xFFFFFFFF
// and comes before 5; the stable sort keeps the order of marks that share a category.
void XRamLayer::adapt_layers_order()
{
    std::stable_sort(arMarkRam.begin(), arMarkRam.end(), [](const XRam &a, const XRam &b) {
        return std::uint32_t(a.category) > std::uint32_t(b.category);
    });
}

QString XRamLayer::toString() const
{
    return xformat("id:$, size():$", idLayer, std::uint64_t(arMarkRam.size()));
}

// The mark's offsets relative to its line are converted from bytes to character counts so that
// text.left and text.mid cut at the marked characters; for example, a line at posMemory 100 and a
// mark 104..110 give byte offsets 4 and 10.
void XRamLayer::showInfo(std::uint32_t indent, bool withText) const
{
    logDebugIndented(indent, "XRamLayer:$", std::uint64_t(arMarkRam.size()));
    for (std::size_t i = 0; i < arMarkRam.size(); ++i) {
        const XRam &m = arMarkRam[i];
        if (withText && reader != nullptr && m.isValid()) {
            const XLineInfo li = reader->lineInfoAtRamPos(m.start);
            const QString text = reader->lineAtRamPos(m.start);
            const std::int64_t relA = m.start - li.posMemory;
            const std::int64_t relB = m.end - li.posMemory;
            int a = relA >= 0 && relA <= INT32_MAX ? XLineInfo::get_UTF8_Chars_CountFromBytes(text, unsigned(relA)) : -1;
            // A mark may run past its line (a NOT mark over a joined paragraph).
            int b = relB >= 0 && relB <= INT32_MAX
                        ? XLineInfo::get_UTF8_Chars_CountFromBytes(text, unsigned(std::min<std::int64_t>(
                                                                           relB, XLineInfo::countBytes(text))))
                        : -1;
            // Clamping keeps a at 0 or more and b at a or more, so an offset that could not be
            // converted still prints the line, with an empty bracket at worst.
            if (a < 0)
                a = 0;
            if (b < a)
                b = a;
            logDebugIndented(indent + 4, "[$] = $ <<<$>>>", std::uint64_t(i), m.asShortForm(),
                             text.left(a) + xformat("[$]$", text.mid(a, b - a), text.mid(b)));
        } else {
            logDebugIndented(indent + 4, "[$] = $", std::uint64_t(i), m.asShortForm());
        }
    }
}

} // namespace find
} // namespace qel
