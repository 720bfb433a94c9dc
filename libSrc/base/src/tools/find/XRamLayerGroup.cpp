/*
 * Keeps a group of XRamLayer entries whose ids add_layer keeps unique, and fires the group's
 * listeners with a layer's id each time one is added. A lookup that misses returns one shared
 * placeholder layer instead of failing, so callers always get a reference. Layers stay in
 * insertion order unless sorted by id.
 */
#include "qel/find/XRamLayerGroup.h"

#include "qel/Logger.h"

#include <algorithm>
#include <utility>

namespace qel {
namespace find {

XRamLayerGroup::XRamLayerGroup(XRamLayerGroup &&other) noexcept
    : qel::XEventListener<std::function<void(int)>>(std::move(other)),
      arLayer(std::move(other.arLayer))
{
    other.arLayer.clear();
    // A moved group keeps telling its listeners, like the one it came from.
    enable(true);
}

XRamLayerGroup &XRamLayerGroup::operator=(XRamLayerGroup &&other) noexcept
{
    if (this != &other) {
        exchangeEntries(other);
        arLayer = std::move(other.arLayer);
        other.arLayer.clear();
    }
    return *this;
}

XRamLayerGroup::~XRamLayerGroup()
{
    arLayer.clear();
}

// One static instance is shared by every group and every miss, so anything written into it is seen
// by all later misses.
XRamLayer &XRamLayerGroup::placeholderLayer()
{
    static XRamLayer placeholder;
    return placeholder;
}

XRamLayer &XRamLayerGroup::add_layer(std::uint32_t id, bool sort)
{
    // A duplicate id adds nothing and fires no event.
    if (contains_layer(id))
        return placeholderLayer();
    arLayer.emplace_back();
    arLayer.back().set_id_layer(id);
    if (sort)
        sort_layer();
    fire(int(id));
    // The layer is looked up again rather than taken from back(), because sorting may have moved
    // it.
    return layer_by_ID(id);
}

XRamLayer &XRamLayerGroup::layer_by_ID(std::uint32_t id)
{
    for (XRamLayer &layer : arLayer) {
        if (layer.idLayer == id)
            return layer;
    }
    logError("XRamLayerGroup::layer_by_ID, id:$ not found", id);
    return placeholderLayer();
}

bool XRamLayerGroup::contains_layer(std::uint32_t id) const
{
    return std::any_of(arLayer.begin(), arLayer.end(), [id](const XRamLayer &l) { return l.idLayer == id; });
}

void XRamLayerGroup::clear(std::int32_t id)
{
    // -1 empties the contents of every layer but keeps the layers; any other value is read as an
    // unsigned id.
    if (id == -1) {
        for (XRamLayer &layer : arLayer)
            layer.clear();
        return;
    }
    for (XRamLayer &layer : arLayer) {
        if (layer.idLayer == std::uint32_t(id)) {
            layer.clear();
            return;
        }
    }
}

void XRamLayerGroup::sort_layer()
{
    std::stable_sort(arLayer.begin(), arLayer.end(),
                     [](const XRamLayer &a, const XRamLayer &b) { return a.idLayer < b.idLayer; });
}

void XRamLayerGroup::show(std::uint32_t indent) const
{
    logDebugIndented(indent, "XRamLayerGroup:$", std::uint64_t(arLayer.size()));
    for (const XRamLayer &layer : arLayer)
        logDebugIndented(indent + 4, "layer:$", layer.toString());
}

} // namespace find
} // namespace qel
