// The string array of memory blocks (a count, then length and UTF-8 bytes per
// text) on outside input. The first byte picks what the rest is:
//   even  a stored block, read as it is;
//   odd   texts separated by line feeds, stored and read back.
// Checked: a stored block gives no more texts than its bytes can hold, the
// texts read store and read back the same, and stored texts read back intact.

#include "kit/FuzzKit.h"

#include "qel/XMem.h"

#include <QList>

#include <vector>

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
    if ((data[0] & 1) == 0) {
        const qel::XMem block(rest);
        const std::vector<QString> texts = block.get_string_array();
        // Each text takes at least its 8-byte length after the 8-byte count.
        FUZZ_CHECK(rest.size() < 8 || texts.size() <= std::size_t(rest.size() - 8) / 8,
            QString::fromLatin1(rest.toHex()));
        qel::XMem again;
        again.set_string_array(texts);
        FUZZ_CHECK(again.get_string_array() == texts, QString::fromLatin1(rest.toHex()));
        return 0;
    }
    std::vector<QString> texts;
    for (const QByteArray &line : rest.split('\n'))
        texts.push_back(QString::fromUtf8(line));
    qel::XMem block;
    block.set_string_array(texts);
    FUZZ_CHECK(block.get_string_array() == texts, QString::fromLatin1(rest.toHex()));
    return 0;
}
