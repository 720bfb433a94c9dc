#pragma once

namespace qel {

// The bits of the serial machine's state word. The owner sets the SER_WANT_
// requests (SER_WANT_READ is the machine's own); the machine answers with the
// others and leaves SER_ERROR, SER_READ and SER_WANT_READ for the owner to clear.
struct XSerialMachineState
{
    enum SER_STATE : unsigned int {
        SER_0 = 0,
        SER_WANT_0 = 0x2,
        SER_WANT_OPEN = 0x4,
        SER_OPEN = 0x8,
        SER_WANT_CLOSE = 0x10,
        SER_CLOSED = 0x20,
        SER_WANT_SEND = 0x40,
        SER_SEND = 0x80,
        SER_WANT_READ = 0x100,
        SER_READ = 0x200,
        SER_TALK = 0x400,
        SER_INI_TALK = 0x800,
        SER_ERROR = 0x40000000,
    };
};

} // namespace qel
