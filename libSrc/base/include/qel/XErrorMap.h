#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <map>

namespace qel {

// The process-wide table of framework error codes and their texts. Codes are
// registered during start-up, before other threads run, and only read later.
class BASE_EXPORT XErrorMap
{
public:
    using Map = std::map<std::uint32_t, QString>;

    virtual ~XErrorMap();

    // Stores the text of a new code; a known code keeps its text and a console line says so.
    static void addError(std::uint32_t code, const QString &text);
    static bool containsError(std::uint32_t code);
    // The text, or "QEL_ERROR_* {<code>} NOT DEFINED".
    static QString getError(std::uint32_t code);
    static const Map &mapErr();
    static std::uint64_t size();
    // Logs the table at DEBUG, codes in ascending order.
    static void showErrorMap(std::uint32_t indentation);

protected:
    XErrorMap() = default;

private:
    static Map &mapError();
};

} // namespace qel
