#pragma once

#include "qel/vistra/StringSetter.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace qel {

// The framework's text or picture label; its events go to the mix-in's lists.
class VISTRA_EXPORT XLabel : public QLabel, public XEventPropagation<XLabel>, public StringSetter<XLabel>
{
public:
    explicit XLabel(const QString &text = QString(), const QString &tooltip = QString());

    XLabel *set_args(const QString &text, bool growable, bool centred);
    // Fixes the width, also for an empty text.
    XLabel *set_args(unsigned width, const QString &text);
    XLabel *setAlignmentCenterHV();
    XLabel *setAlignmentRightV();
    // Qt's bold weight; a weight of 0 or less is logged and kept.
    XLabel *setFontBold();
    XLabel *setFontItalic();
    XLabel *setFontSize(int size);
    int fontSize() const;
    XLabel *setSunken();
    XLabel *setBackground(Qt::GlobalColor colour);
    // False, with one ERROR line, when the path gives no icon or the icon no pixmap.
    bool setPixMap(const QString &path, const QSize &size);
    bool setPixMap16x16(const QString &path);
    bool setPixMap16x16_byIcon(const QIcon &icon);
    void set_pix_map(const QPixmap &pixmap);

protected:
    bool event(QEvent *e) override;
};

} // namespace qel
