#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/StringSetter.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QRadioButton>
#include <QString>

#include <functional>

namespace qel {

// The framework's radio button. Made with a text it fires listenerClicked on
// every click; made without arguments it connects nothing (a typed button
// group reports its clicks instead).
class VISTRA_EXPORT XRadioButton : public QRadioButton,
                                   public XEventPropagation<XRadioButton>,
                                   public StringSetter<XRadioButton>
{
public:
    XRadioButton();
    explicit XRadioButton(const QString &text, const QString &tooltip = QString());

    XRadioButton *set_args(const QString &text, bool checked, const QString &tooltip);

    XEventListener<std::function<void()>> listenerClicked;

protected:
    bool event(QEvent *e) override;
};

} // namespace qel
