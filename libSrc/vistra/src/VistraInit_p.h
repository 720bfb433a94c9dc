#pragma once

// The library's process-wide objects that are not class members, defined in
// VistraInit.cpp at their slots and declared here for the sources that use
// them. Not part of the public headers; exported for the test of the values
// at load.

#include "qel/vistra/VistraExport.h"

#include <QMutex>
#include <QString>

#include <atomic>

namespace qel {

class XNode;

namespace vistraInit {

// Guards XRuntime's log-message visualisation hook.
VISTRA_EXPORT extern QMutex mutexLogMsgVisualisation;
// VistraTesting::setAlwaysDefaultConfig: every start writes the default configuration.
VISTRA_EXPORT extern std::atomic<bool> atomicFlagAlwaysDefaultConfig;
// The node and attribute under which XTreeViewFiles keeps its header state.
VISTRA_EXPORT extern const QString strNodeHeader;
VISTRA_EXPORT extern const QString strAttrHeaderState;

// The global actions of a new configuration (VistraTestingConfig.cpp); the
// initial value of VistraTesting::actionsMapperGlobal.
void defaultActionsMapper(XNode *nActions);

} // namespace vistraInit
} // namespace qel
