#pragma once

#include "qel/vistra/VistraExport.h"

#include <QTableView>

namespace qel {

// The plain table view the framework's tables build on.
class VISTRA_EXPORT XTableView : public QTableView
{
public:
    XTableView() = default;
    ~XTableView() override;
};

} // namespace qel
