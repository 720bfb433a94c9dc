#pragma once

// The layers of one viewer, kept in ascending id order, with a listener list
// that hears the id of every layer added. Moved, never copied. The layer list
// has no lock: a group is used on one thread (the GUI thread).

#include "qel/BaseExport.h"
#include "qel/XEventListener.h"
#include "qel/find/XRamLayer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qel {
namespace find {

class BASE_EXPORT XRamLayerGroup : public qel::XEventListener<std::function<void(int)>>
{
public:
    XRamLayerGroup() = default;
    XRamLayerGroup(XRamLayerGroup &&other) noexcept;
    XRamLayerGroup &operator=(XRamLayerGroup &&other) noexcept;
    XRamLayerGroup(const XRamLayerGroup &) = delete;
    XRamLayerGroup &operator=(const XRamLayerGroup &) = delete;
    ~XRamLayerGroup() override;

    std::vector<XRamLayer> arLayer;

    // Appends a layer with this id and tells the listeners; a known id adds
    // nothing and gives the shared read-only placeholder layer.
    XRamLayer &add_layer(std::uint32_t id, bool sort);
    // The layer with this id, or the placeholder (logged).
    XRamLayer &layer_by_ID(std::uint32_t id);
    bool contains_layer(std::uint32_t id) const;
    // -1: the marks of every layer; else those of the first layer with this
    // id. Layers themselves stay.
    void clear(std::int32_t id);
    std::vector<XRamLayer> &layers() { return arLayer; }
    const std::vector<XRamLayer> &layers() const { return arLayer; }
    std::uint64_t size() const { return arLayer.size(); }
    void sort_layer();
    void show(std::uint32_t indent) const;

    // The layer handed out for unknown or duplicate ids.
    static XRamLayer &placeholderLayer();
};

} // namespace find
} // namespace qel
