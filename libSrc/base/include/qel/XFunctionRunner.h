#pragma once

#include "qel/BaseExport.h"

#include <QRunnable>

#include <functional>

namespace qel {

// A plain function as a pool task.
class BASE_EXPORT XFunctionRunner : public QRunnable
{
public:
    explicit XFunctionRunner(std::function<void()> function);
    void run() override;
    ~XFunctionRunner() override;

private:
    std::function<void()> function;
};

} // namespace qel
