#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

#include <QPoint>

#include <functional>

class QStackedLayout;

namespace qel {

class specialStackLayout;

// A panel whose children are pages, one shown at a time; in overlay mode all
// children are shown at once, stacked, each placed by its alignment and
// pixel offset (its "daOffset" property), the one added last on top.
class VISTRA_EXPORT XPanelStacked : public XPanel
{
public:
    explicit XPanelStacked(bool overlay = false);
    ~XPanelStacked() override;

    QWidget *currentWidget() const;
    bool isCurrentWidget(QWidget *widget) const;
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget *widget);
    // Overlay mode only: adds an always-on-top child and places all again.
    void addWidget(QWidget *widget, Qt::Alignment alignment, const QPoint &offset);
    void set_alignment(QWidget *widget, Qt::Alignment alignment);
    void set_offset(QWidget *widget, const QPoint &offset);
    QString toString() const override;

    XEventListener<std::function<void(int)>> listenerCurrentChanged;
    XEventListener<std::function<void(int)>> listenerWidgetRemoved;

private:
    QStackedLayout *stacked() const;
    specialStackLayout *overlayChecked(QWidget *widget) const;
};

} // namespace qel
