#pragma once

#include "qel/XLivenessToken.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

namespace qel {

// A widget text that any thread may set: the write runs on the GUI thread, at
// once when called there, else as a posted call that is dropped when the
// widget is gone before it runs.
class VISTRA_EXPORT BaseGuiString
{
public:
    BaseGuiString() = default;
    BaseGuiString(const BaseGuiString &) = default;
    BaseGuiString &operator=(const BaseGuiString &) = default;
    virtual ~BaseGuiString();

    void setString(const QString &text);
    // Read on the calling thread.
    QString getString() const { return get_string(); }

protected:
    virtual void set_string(const QString &text) = 0;
    virtual QString get_string() const = 0;

private:
    XLivenessToken m_alive;
};

} // namespace qel
