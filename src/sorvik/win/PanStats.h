#pragma once

#include "win/PanPreview.h"

#include "preview/Stats.h"

namespace sorvik {

// The character and word statistics of a text file; zoom does nothing.
class PanStats : public PanPreviewOf<Stats>
{
public:
    QString type_as_string() const override { return QStringLiteral("PanPreviewStats"); }
    void ini() override { ini_shared(); }
};

} // namespace sorvik
