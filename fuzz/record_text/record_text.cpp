// Attribute records read from text on outside input. The first byte picks the
// form (classic key="value", semicolon, semicolon split at line ends as well);
// the rest is the UTF-8 text. Every value read is then asked for as each
// composite type the record keeps in text (lists, byte data, geometry, ...).
//
// Checked: no attribute has an empty key, and a value written back from what
// was read reads back the same.

#include "kit/FuzzKit.h"

#include "qel/Res.h"
#include "qel/StringEnum.h"
#include "qel/XMem.h"
#include "qel/XRecord.h"

#include <QMargins>
#include <QRect>

using qel::XRecord;

namespace {

void readEveryType(const XRecord &record, const QString &key, const QString &text)
{
    (void)record.getBool(key, false);
    (void)record.getInt(key, 0);
    (void)record.getULong(key, 0);
    (void)record.getDouble(key, 0.0);
    float values[4];
    (void)record.getArrayFloat(key, values, 4);
    (void)record.getArrayString(key);
    (void)record.getQByteArray(key);
    (void)record.getBase64String(key, QString());
    (void)record.getStringEnum(key, qel::StringEnum());
    (void)record.get_mem(key);
    (void)record.getQPointF(key, XRecord::QPOINT_F_DEFAULT);
    (void)record.getQSizeF(key, XRecord::QSIZE_F_DEFAULT);
    (void)record.getQRectF(key, XRecord::QRECT_F_DEFAULT);
    (void)record.getQSize(key, XRecord::QSIZE_DEFAULT);
    (void)record.getRes(key, XRecord::RES_DEFAULT);

    // Integer geometry written back reads back the same.
    XRecord again;
    const QRect rect = record.getQRect(key, XRecord::QRECT_DEFAULT);
    again.setQRect(key, rect);
    FUZZ_CHECK(again.getQRect(key, XRecord::QRECT_DEFAULT) == rect, text);
    const QPoint point = record.getQPoint(key, XRecord::QPOINT_DEFAULT);
    again.setQPoint(key, point);
    FUZZ_CHECK(again.getQPoint(key, XRecord::QPOINT_DEFAULT) == point, text);
    const QMargins margins = record.getQMargins(key, XRecord::QMARGINS_DEFAULT);
    again.setQMargins(key, margins);
    FUZZ_CHECK(again.getQMargins(key, XRecord::QMARGINS_DEFAULT) == margins, text);
    const QStringList texts = record.get_string_array(key);
    again.set_string_array(key, texts);
    FUZZ_CHECK(again.get_string_array(key) == texts, text);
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
    const QString text = QString::fromUtf8(fuzzkit::bytes(data + 1, size - 1));
    XRecord record;
    switch (data[0] % 3) {
    case 0:
        record.fromString(text);
        break;
    case 1:
        record.fromString(text, true, false);
        break;
    default:
        record.fromString(text, true, true);
        break;
    }
    (void)record.toString();
    (void)record.toStringEnv();
    (void)record.toStringCmd();
    const QStringList keys = record.keys();
    for (const QString &key : keys) {
        FUZZ_CHECK(!key.isEmpty(), text);
        readEveryType(record, key, text);
    }
    return 0;
}
