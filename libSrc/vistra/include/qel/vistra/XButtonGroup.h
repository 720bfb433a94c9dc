#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QButtonGroup>
#include <QString>

#include <functional>

class QAbstractButton;

namespace qel {

class XRadioButton;

// A button group that reports clicks through listener lists.
class VISTRA_EXPORT XButtonGroup : public QButtonGroup
{
    Q_OBJECT

public:
    explicit XButtonGroup(QObject *parent = nullptr);

    // Added under an automatic id.
    XRadioButton *addRadio(XRadioButton *radio);

    // Unchecks, re-adds every button with fresh automatic ids in the old
    // order, then checks the buttons whose object name is the name.
    void setButtonChecked(const QString &name, bool checked);
    void setEnabled(bool on);
    void uncheckAll();

    XEventListener<std::function<void(QAbstractButton *)>> listenerClickedButton;
    XEventListener<std::function<void(int)>> listenerClickedId;
};

} // namespace qel
