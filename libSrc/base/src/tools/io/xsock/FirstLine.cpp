/*
 * Splits the first line of an HTTP message at spaces and tabs and answers questions about its
 * tokens: a request line is read as method, resource and version, a response line as version and
 * numeric status. scanRequestLine or scanResponseLine must run first, because the getters read the
 * tokens those scans leave and give nothing or NOT_SUPPORTED unless there are exactly three. The
 * free functions convert between the request enum and its method name.
 */
#include "qel/FirstLine.h"

#include "qel/Logger.h"

namespace qel {

// Case-sensitive: 'get' is NOT_SUPPORTED here, unlike getRequestType, which upper-cases the token
// first.
REQUEST_TYPE requestTypeFromString(const QString &text)
{
    if (text == QLatin1String("GET"))
        return REQUEST_TYPE_GET;
    if (text == QLatin1String("POST"))
        return REQUEST_TYPE_POST;
    if (text == QLatin1String("HEAD"))
        return REQUEST_TYPE_HEAD;
    logTest("::requestTypeFromString - type is '$'", text);
    return REQUEST_TYPE_NOT_SUPPORTED;
}

QString stringFromRequestType(REQUEST_TYPE type)
{
    switch (type) {
    case REQUEST_TYPE_GET:
        return QStringLiteral("GET");
    case REQUEST_TYPE_POST:
        return QStringLiteral("POST");
    case REQUEST_TYPE_HEAD:
        return QStringLiteral("HEAD");
    case REQUEST_TYPE_NOT_SUPPORTED:
        return QStringLiteral("NOT_SUPPORTED");
    }
    return QStringLiteral("???stringFromRequestType??? should not be here");
}

void FirstLine::tokenize()
{
    // The tokenizer appends, so a second scan starts from an empty one.
    toks = Tokenizer();
    toks.scan(strLine, QStringLiteral(" \t"));
}

bool FirstLine::scanRequestLine()
{
    tokenize();
    // Exactly three tokens, e.g. 'GET /index.html HTTP/1.1'; a resource holding a space gives four
    // tokens and fails.
    if (toks.size() == 3) {
        logWarn("FirstLine::scanRequestLine - strLine '$'", strLine);
        return true;
    }
    logWarn("FirstLine::scanRequestLine - toks.size() != 3, we have $ token", toks.size());
    logWarn("first line '$'", strLine);
    logDebug("");
    return false;
}

bool FirstLine::scanResponseLine()
{
    tokenize();
    if (toks.size() < 2) {
        logError("FirstLine::scanResponseLine - toks.size() < 2, we have $ token", toks.size());
        logError("FirstLine::scanResponseLine - strLine '$'", strLine);
        return false;
    }
    // Skips the version token, so the code comes from the second one, e.g. 404 from 'HTTP/1.1 404
    // Not Found', cut to 32 bits.
    toks.nextToken();
    code = std::uint32_t(toks.nextLong(0));
    return true;
}

REQUEST_TYPE FirstLine::getRequestType() const
{
    if (toks.size() != 3) {
        logDebug("FirstLine::getRequestType - toks.size() != 3, we have $ token", toks.size());
        return REQUEST_TYPE_NOT_SUPPORTED;
    }
    const QString method = toks.tokenAt(0).toUpper();
    if (method == QLatin1String("GET"))
        return REQUEST_TYPE_GET;
    if (method == QLatin1String("POST"))
        return REQUEST_TYPE_POST;
    if (method == QLatin1String("HEAD"))
        return REQUEST_TYPE_HEAD;
    logTest("::requestTypeFromString - type is '$'", method);
    return REQUEST_TYPE_NOT_SUPPORTED;
}

// Shared by the request-line getters: the token at index (1 is the resource, 2 the version) of a
// three-token line, or an empty string, which matches none of the version texts.
QString FirstLine::thirdLineToken(std::uint32_t index, const char *what) const
{
    if (toks.size() != 3) {
        logDebug("FirstLine::$ - toks.size() != 3, we have $ token", what, toks.size());
        return QString();
    }
    return toks.tokenAt(index);
}

QString FirstLine::getResource() const
{
    return thirdLineToken(1, "getResource");
}

bool FirstLine::isHttp1() const
{
    return thirdLineToken(2, "isHttp1") == QLatin1String("HTTP/1.0");
}

bool FirstLine::isHttp11() const
{
    return thirdLineToken(2, "isHttp11") == QLatin1String("HTTP/1.1");
}

bool FirstLine::isHttp2() const
{
    return thirdLineToken(2, "isHttp2") == QLatin1String("HTTP/2");
}

void FirstLine::setAnswerCode(std::uint32_t answerCode)
{
    code = answerCode;
    // Only the text changes; toks keep the last scan, so the getters still answer for the line
    // scanned before. For example, 200 gives 'HTTP/1.0 200 OK'.
    strLine = QStringLiteral("HTTP/1.0 %1 OK").arg(answerCode);
}

} // namespace qel
