#pragma once

#include "qel/BaseExport.h"
#include "qel/XRecord.h"

namespace qel {

// An attribute record filled from a text of `--key value` pairs. Double or
// single quotes keep blanks inside a value; a key without value holds "NIX".
class BASE_EXPORT XArgs : public XRecord
{
public:
    // The value of a key given without value.
    static const QString KEY_ONLY;

    XArgs() = default;
    XArgs(const XArgs &) = default;
    XArgs(XArgs &&) noexcept = default;
    XArgs &operator=(const XArgs &) = default;
    XArgs &operator=(XArgs &&) noexcept = default;
    ~XArgs() override;

    // Adds the pairs of the text; the record is not cleared. Never fails: an
    // unclosed quote and a bare "--" are logged and the rest is still read.
    void fromString(const QString &text);
    // The record's own key="value" and semicolon forms. Without defaults for
    // the first flag, so a call with the text alone is the pair form above.
    void fromString(const QString &text, bool semicolonForm, bool splitAtLineEnds = false) override;

    QString operator[](const QString &key) const;
    explicit operator bool() const { return hasAttributes(); }
    void setKeyOnly(const QString &key);
    // The text with each complete "$(name)" replaced by this record's value
    // for name; unknown names and incomplete placeholders stay as written.
    QString replacedEnvironment(const QString &text) const;
    // The contents at DEBUG, secret-looking values masked.
    void show(unsigned indentation) const;
    QString toString() const override;
};

} // namespace qel
