/*
 * A movable handle to one timing record held in a shared block. When the handle leaves scope, it
 * stops the record if it was started and not stopped, unless the block has been retired. Holding
 * the block keeps its memory alive, so the check and the stop stay valid.
 */
#include "qel/XTimeSlot.h"

#include "qel/XError.h"
#include "qel/XTimeSlot_Impl.h"
#include "XTimeSlotBlock_p.h"

#include <utility>

namespace qel {

XTimeSlot::XTimeSlot(XTimeSlot_Impl *record) : slot(record) {}

XTimeSlot::XTimeSlot(XTimeSlot_Impl *record, std::shared_ptr<detail::TimeSlotBlock> block)
    : slot(record), block(std::move(block))
{
}

XTimeSlot::XTimeSlot(XTimeSlot &&other) noexcept
    : slot(std::exchange(other.slot, nullptr)), block(std::move(other.block))
{
}

XTimeSlot &XTimeSlot::operator=(XTimeSlot &&other) noexcept
{
    if (this != &other) {
        // The moved-from handle holds no record, so its destructor does nothing.
        slot = std::exchange(other.slot, nullptr);
        block = std::move(other.block);
    }
    return *this;
}

XTimeSlot::~XTimeSlot()
{
    if (slot && !isDiscarded())
        slot->stopIfRunning();
}

XTimeSlot_Impl *XTimeSlot::operator->() const
{
    if (slot == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "slot == NULL");
    return slot;
}

bool XTimeSlot::isDiscarded() const
{
    return block && block->retired.load();
}

} // namespace qel
