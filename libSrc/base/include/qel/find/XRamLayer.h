#pragma once

// An ordered list of marks that belong together: the hits of one searched
// file, or one kind of highlight in a viewer. Marks stay in insertion order
// until adapt_layers_order sorts them; every lookup is a linear scan.
//
// A value used by one thread at a time. `reader` is not owned and is only
// valid while the reader that was searched lives.

#include "qel/BaseExport.h"
#include "qel/find/XRam.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qel {

class XLineReaderDA;

namespace find {

class BASE_EXPORT XRamLayer
{
public:
    XRamLayer() = default;
    XRamLayer(const XRamLayer &other) = default;
    XRamLayer &operator=(const XRamLayer &other) = default;
    // Takes over the marks; the source is left without marks.
    XRamLayer(XRamLayer &&other) noexcept;
    XRamLayer &operator=(XRamLayer &&other) noexcept;
    ~XRamLayer() = default;

    qel::XLineReaderDA *reader = nullptr;
    std::vector<XRam> arMarkRam;
    std::uint32_t idLayer = 0;
    bool enabled = true;
    bool binaryFile = false;
    // The file could not be read to the end (truncated while it was
    // searched): the layer holds no marks and the file is no match.
    bool faulted = false;
    // Some of the file could not be searched as one text (a paragraph too
    // long for one pass, with a regular expression or a sentence across the
    // pieces it was searched in): the marks are true hits, but their absence
    // proves nothing.
    bool partial = false;

    // Read and searched to the end: an empty layer is a clean miss.
    bool isComplete() const { return !faulted && !partial; }
    bool isValid() const { return !arMarkRam.empty(); }
    explicit operator bool() const { return isValid(); }
    std::uint64_t size() const { return arMarkRam.size(); }
    std::vector<XRam>::iterator begin() { return arMarkRam.begin(); }
    std::vector<XRam>::iterator end() { return arMarkRam.end(); }
    std::vector<XRam>::const_iterator begin() const { return arMarkRam.begin(); }
    std::vector<XRam>::const_iterator end() const { return arMarkRam.end(); }

    std::uint32_t id_layer() const { return idLayer; }
    void set_id_layer(std::uint32_t id) { idLayer = id; }
    bool is_id_layer(std::uint32_t id) const { return idLayer == id; }
    bool is_enabled() const { return enabled; }
    void set_enabled(bool on) { enabled = on; }
    bool is_binary_file() const { return binaryFile; }
    void set_binary_file(bool on) { binaryFile = on; }

    void add_mark(const XRam &mark) { arMarkRam.push_back(mark); }
    // Appends every mark of the other layer, duplicates included.
    void add_ram_layer(const XRamLayer &other);
    // Appends the other layer's marks whose range is not already held by a
    // mark this layer had before the call.
    void merge_ramLayer(const XRamLayer &other);
    // Removes the first mark of this category (a category, not an index).
    void remove_mark(std::int32_t category);
    void clear() { arMarkRam.clear(); }

    bool contains_mark(std::int32_t category) const { return mark_by_category(category) != nullptr; }
    bool contains_mark_line() const { return contains_mark(XRam::CATEGORY_LINE); }
    bool contains_mark_paragraph() const { return contains_mark(XRam::CATEGORY_PARAGRAPH); }
    const XRam *mark_by_category(std::int32_t category) const;
    XRam *mark_by_category(std::int32_t category);
    // The first paragraph mark, or a shared invalid mark (logged).
    XRam &get_mark_paragraph();

    std::int64_t index_mark_from_position(std::int64_t pos) const;
    XRam *mark_from_position(std::int64_t pos);

    std::uint32_t color_background() const;
    void set_color_background(std::uint32_t argb);

    // At most one mark is meant to be active: the setters do not clear a flag
    // that is already set, callers clear_active_mark first.
    XRam *active_mark();
    const XRam *active_mark() const;
    std::int64_t active_mark_index() const;
    bool has_active_mark_index() const { return active_mark_index() >= 0; }
    void clear_active_mark();
    void set_active_mark_index(std::uint64_t index);
    void set_active_mark_first();
    void set_active_mark_last();
    // One step backward or forward; stays at the ends, never wraps.
    void move_active_mark_index(bool backward);

    // Largest category first, so wide marks are painted below the hits.
    void adapt_layers_order();

    QString toString() const;
    void showInfo(std::uint32_t indent, bool withText) const;
};

} // namespace find
} // namespace qel
