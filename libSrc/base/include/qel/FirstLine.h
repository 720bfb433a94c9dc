#pragma once

// The first line of an HTTP/1.x message, split into blank-separated tokens:
// a request line (method, resource, version) or a status line (version, code,
// reason). A plain value; nothing here touches a socket.

#include "qel/BaseExport.h"
#include "qel/Tokenizer.h"

#include <QString>

#include <cstdint>

namespace qel {

enum REQUEST_TYPE : int {
    REQUEST_TYPE_GET = 0,
    REQUEST_TYPE_POST = 1,
    REQUEST_TYPE_HEAD = 2,
    REQUEST_TYPE_NOT_SUPPORTED = 3,
};

// Exact, case-sensitive: "GET", "POST", "HEAD"; anything else is NOT_SUPPORTED.
BASE_EXPORT REQUEST_TYPE requestTypeFromString(const QString &text);
BASE_EXPORT QString stringFromRequestType(REQUEST_TYPE type);

class BASE_EXPORT FirstLine
{
public:
    // Three tokens make a request line.
    bool scanRequestLine();
    // Two tokens or more make a status line; the second one becomes `code`
    // (0 when it is no number).
    bool scanResponseLine();

    // The method of a three-token line, compared in upper case.
    REQUEST_TYPE getRequestType() const;
    QString getResource() const;
    bool isHttp1() const;
    bool isHttp11() const;
    bool isHttp2() const;
    // True when a code was read or set (the name is historical).
    bool isRequest() const { return code != 0; }
    // Makes the line "HTTP/1.0 <code> OK"; the tokens are not scanned again.
    void setAnswerCode(std::uint32_t answerCode);

    QString strLine;
    std::uint32_t code = 0;
    Tokenizer toks;

private:
    void tokenize();
    // The token at index of a three-token line; logs `what` and gives an empty
    // text for any other count.
    QString thirdLineToken(std::uint32_t index, const char *what) const;
};

} // namespace qel
