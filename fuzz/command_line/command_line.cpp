// Command lines and `--key value` texts on outside input: the first byte picks
// CommandLine::fromString, CommandLine::fromURL or XArgs::fromString, the rest
// is the UTF-8 text. Checked: no item read from a text has an empty key.

#include "kit/FuzzKit.h"

#include "qel/CommandLine.h"
#include "qel/XArgs.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(fuzzkit::bytes(data + 1, size - 1));
    switch (data[0] % 3) {
    case 0:
    case 1: {
        qel::CommandLine line;
        const bool fromText = data[0] % 3 == 0;
        const bool parsed = fromText ? line.fromString(text) : line.fromURL(text);
        if (!parsed)
            return 0;
        for (const qel::CommandLineItem &item : line.getItems()) {
            // A URL item "=v" keeps its empty key, as the query gives it.
            FUZZ_CHECK(!fromText || !item.key.isEmpty(), text);
            FUZZ_CHECK(line.hasKey(item.key) || item.key.isEmpty(), text);
        }
        (void)line.toString(qel::FORMAT_STR_PROGRAM);
        break;
    }
    default: {
        qel::XArgs args;
        args.fromString(text);
        for (const QString &key : args.keys())
            FUZZ_CHECK(!key.isEmpty(), text);
        (void)args.toStringCmd();
        (void)args.replacedEnvironment(text);
        break;
    }
    }
    return 0;
}
