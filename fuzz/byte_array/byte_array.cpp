// The checksummed compressed form of byte arrays (digest, length header, zlib
// stream) on outside input. The first byte picks what the rest is:
//   0  a packed array as stored, taken as it is;
//   1  bytes to pack: packing and unpacking gives them back;
//   2  a length header and stream under a digest that matches, so the
//      header and the stream are reached;
//   3  bytes to pack, then one packed byte changed (position and bits from
//      the first two bytes of the rest): the change is always noticed.
// Checked besides: a failed unpacking gives an empty array with an error
// code, never a crash or an allocation the input cannot justify.

#include "kit/FuzzKit.h"

#include "qel/MD5.h"
#include "qel/XByteArray.h"

using qel::XByteArray;

namespace {

void checkUnpacked(const XByteArray &input, const XByteArray &result)
{
    if (result.getQelError() != 0)
        FUZZ_CHECK(result.isEmpty(), QString::fromLatin1(input.toHex()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = fuzzkit::bytes(data + 1, size - 1);
    switch (data[0] & 3) {
    case 0: {
        const XByteArray input(rest);
        checkUnpacked(input, XByteArray::unCompress(input));
        break;
    }
    case 1: {
        const XByteArray input(rest);
        const XByteArray packed = XByteArray::compress(input);
        const XByteArray unpacked = XByteArray::unCompress(packed);
        FUZZ_CHECK(unpacked.getQelError() == 0, QString::fromLatin1(rest.toHex()));
        FUZZ_CHECK(QByteArray(unpacked) == rest, QString::fromLatin1(rest.toHex()));
        break;
    }
    case 2: {
        const XByteArray input(qel::MD5::md5_16(rest) + rest);
        const XByteArray result = XByteArray::unCompress(input);
        checkUnpacked(input, result);
        if (result.getQelError() == 0 && rest.size() >= 4) {
            const auto *p = reinterpret_cast<const unsigned char *>(rest.constData());
            const int claimed = int((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3]);
            FUZZ_CHECK(result.size() == claimed, QString::fromLatin1(rest.toHex()));
        }
        break;
    }
    default: {
        if (rest.size() < 2)
            return 0;
        const XByteArray packed = XByteArray::compress(XByteArray(rest.mid(2)));
        XByteArray damaged = packed;
        const int at = int(static_cast<unsigned char>(rest.at(0))) % damaged.size();
        const char flip = rest.at(1) == 0 ? char(1) : rest.at(1);
        damaged.data()[at] = char(damaged.at(at) ^ flip);
        const XByteArray result = XByteArray::unCompress(damaged);
        FUZZ_CHECK(result.getQelError() != 0, QString::fromLatin1(rest.toHex()));
        FUZZ_CHECK(result.isEmpty(), QString::fromLatin1(rest.toHex()));
        break;
    }
    }
    return 0;
}
