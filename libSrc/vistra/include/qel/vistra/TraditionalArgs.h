#pragma once

#include "qel/vistra/VistraExport.h"

#include <QStringList>

namespace qel {

// The classic argument triple. It owns argv and its first argc strings and is
// move-only, so exactly one object deletes them; envp is not owned.
class VISTRA_EXPORT TraditionalArgs
{
public:
    TraditionalArgs() = default;
    // Copies of the texts as argv (argc = their count), with a null entry after them.
    explicit TraditionalArgs(const QStringList &arguments, char **envp = nullptr);
    TraditionalArgs(TraditionalArgs &&other) noexcept;
    TraditionalArgs &operator=(TraditionalArgs &&other) noexcept;
    TraditionalArgs(const TraditionalArgs &) = delete;
    TraditionalArgs &operator=(const TraditionalArgs &) = delete;
    virtual ~TraditionalArgs();

    bool isValid() const { return valid; }
    void setValid(bool on) { valid = on; }
    // "TraditionalArgs, valid:$, argc:$" and one line per argument, on the console.
    void show() const;

    int argc = 0;
    char **argv = nullptr;
    char **envp = nullptr;
    bool valid = true;

private:
    void release();
};

} // namespace qel
