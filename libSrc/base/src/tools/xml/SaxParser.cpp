/*
 * Records the file name before the text is read, and decodes byte arrays as UTF-8 before handing
 * them to the scanner's buffer.
 */
#include "qel/SaxParser.h"

namespace qel {

SaxParser::~SaxParser() = default;

bool SaxParser::readFile(const QString &path)
{
    setFile(path);
    return AbstractSaxHelper::readFile(path);
}

void SaxParser::set_QByteArray(const QByteArray &bytes)
{
    setBuffer(QString::fromUtf8(bytes));
}

} // namespace qel
