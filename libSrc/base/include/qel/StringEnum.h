#pragma once

#include "qel/BaseExport.h"

#include <QString>
#include <QStringList>

namespace qel {

// A choice list held as one comma-separated text, optionally led by the
// decimal index of the selected choice: "1,red,green,blue" selects green.
// A first piece that reads as a number is always taken as the index.
class BASE_EXPORT StringEnum
{
public:
    StringEnum() = default;
    explicit StringEnum(const QString &text);
    explicit StringEnum(const QStringList &choices);
    StringEnum(const StringEnum &) = default;
    StringEnum &operator=(const StringEnum &) = default;
    virtual ~StringEnum() = default;

    virtual bool isEnumString(const QString &text) const;
    virtual void show(unsigned indentation) const;
    // The selected index, -1 when the text has none.
    virtual int index() const;
    // The selected choice; empty when nothing (or nothing valid) is selected.
    virtual QString enumStr() const;
    // Writes `index` as the leading index; a list without one gets it in front.
    virtual void setIndex(int index);

    const QString &toString() const { return m_text; }
    void fromString(const QString &text) { m_text = text; }

    // The choices, trimmed, without the leading index.
    QStringList getVectorStrings() const;

private:
    QString m_text;
};

} // namespace qel
