#pragma once

#include "qel/BaseExport.h"
#include "qel/LogMessage.h"

namespace qel {

// The message that ends the logger thread; the logger accepts it whatever the mask.
class BASE_EXPORT LogMessageQuit : public LogMessage
{
public:
    LogMessageQuit();

    LogMessage *createCopy() const override;
    bool isQuitMessage() const override { return true; }
    QString toString() const override;

private:
    explicit LogMessageQuit(const LogMessageQuit *source);
};

} // namespace qel
