#pragma once

#include "qel/AbstractSaxHelper.h"

#include <QByteArray>

namespace qel {

// The tokenizer with a source name and do-nothing callbacks: a syntax check.
class BASE_EXPORT SaxParser : public AbstractSaxHelper
{
public:
    SaxParser() = default;
    virtual ~SaxParser();

    void inspectDefinition(const QString &) override {}
    void inspectCommend(const QString &, int) override {}
    void inspectText(const QString &, int) override {}
    bool inspectTypeAttribs(const QString &, const Attributes &, int) override { return true; }

    void setFile(const QString &name) { m_file = name; }
    const QString &getFile() const { return m_file; }
    bool readFile(const QString &path);
    // The bytes decoded as UTF-8 become the text.
    void set_QByteArray(const QByteArray &bytes);

private:
    QString m_file;
};

} // namespace qel
