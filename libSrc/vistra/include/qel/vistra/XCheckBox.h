#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/StringSetter.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QCheckBox>
#include <QString>

#include <functional>

namespace qel {

// The framework's check box. A click that changes the state fires
// listenerState first (from Qt's state change), then listenerClicked and
// listenerChecked; a change made in code fires only listenerState.
class VISTRA_EXPORT XCheckBox : public QCheckBox, public XEventPropagation<XCheckBox>, public StringSetter<XCheckBox>
{
public:
    XCheckBox();
    explicit XCheckBox(const QString &text, const QString &tooltip = QString());

    // listenerChecked: replace all by f, or add f.
    XCheckBox &operator=(std::function<void(bool)> f);
    XCheckBox &operator+=(std::function<void(bool)> f);

    XCheckBox *set_args(const QString &text, bool checked, const QString &tooltip);

    XEventListener<std::function<void()>> listenerClicked;
    XEventListener<std::function<void(bool)>> listenerChecked;
    // Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
    XEventListener<std::function<void(int)>> listenerState;

protected:
    bool event(QEvent *e) override;

private:
    void connectSignals();
};

} // namespace qel
