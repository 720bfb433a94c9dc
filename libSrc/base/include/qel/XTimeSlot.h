#pragma once

#include "qel/BaseExport.h"

#include <memory>

namespace qel {

class XTimeSlot_Impl;
namespace detail {
struct TimeSlotBlock;
}

// The handle of a timing slot. It points at a record and does not own it;
// copies share the record, a move leaves the source empty. When the handle
// goes out of scope it stops a record that still runs.
//
// A handle keeps the storage of its record alive, so a record discarded by
// XTimeStats::clear or setMaxSlots is never freed under it; a handle whose
// record was discarded no longer stops it.
class BASE_EXPORT XTimeSlot
{
public:
    XTimeSlot() = default;
    explicit XTimeSlot(XTimeSlot_Impl *record);
    XTimeSlot(XTimeSlot_Impl *record, std::shared_ptr<detail::TimeSlotBlock> block);
    XTimeSlot(const XTimeSlot &other) = default;
    XTimeSlot &operator=(const XTimeSlot &other) = default;
    XTimeSlot(XTimeSlot &&other) noexcept;
    XTimeSlot &operator=(XTimeSlot &&other) noexcept;
    virtual ~XTimeSlot();

    // The record; a handle without one is a fatal internal error.
    XTimeSlot_Impl *operator->() const;
    XTimeSlot_Impl *get() const { return slot; }
    bool isReadyToUse() const { return slot != nullptr; }
    explicit operator bool() const { return slot != nullptr; }
    // The record was discarded by its collector since the handle got it.
    bool isDiscarded() const;

private:
    XTimeSlot_Impl *slot = nullptr;
    std::shared_ptr<detail::TimeSlotBlock> block;
};

} // namespace qel
