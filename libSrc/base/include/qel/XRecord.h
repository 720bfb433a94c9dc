#pragma once

#include "qel/AbstractXRecord.h"
#include "qel/BaseExport.h"
#include "qel/Res.h"
#include "qel/StringEnum.h"

#include <QMap>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;


namespace qel {

class String64;
class XMem;

// The attribute record: text keys in code-unit order, each with a text value.
// Typed values are converted on the way in and out, so a record can be written
// as XML, a command line or an environment block without knowing its types.
// Every typed access goes through the virtual setString/getString/hasAttribute/
// hasKey (and the flag setters through setBool), so a subclass sees all of it.
// No attribute ever has an empty key. A record has no lock: one thread at a time.
class BASE_EXPORT XRecord : public AbstractXRecord
{
public:
    using AttributeMap = QMap<QString, QString>;

    XRecord() = default;
    XRecord(const XRecord &other) = default;
    XRecord(XRecord &&other) noexcept;
    XRecord &operator=(const XRecord &other) = default;
    XRecord &operator=(XRecord &&other) noexcept;

    // AbstractXRecord
    // Logs the type and count, then one line per attribute at indentation + 4:
    // keys ending in "64" decoded, values of secret-looking keys (PASS, SECRET,
    // TOKEN, KEY, CREDENTIAL) as "***".
    void showContents(unsigned indentation, unsigned levelBits,
                      const KeyValueFormatter &formatter = kvAsString) const override;
    QString toString() const override;
    QString toStringAttributes() const override;
    QString realTypeAsString() const override;

    void setBool(const QString &key, bool value) override;
    void setString(const QString &key, const QString &value) override;
    void setShort(const QString &key, qint16 value) override;
    void setInt(const QString &key, qint32 value) override;
    void setUInt(const QString &key, quint32 value) override;
    void setLong(const QString &key, qint64 value) override;
    void setULong(const QString &key, quint64 value) override;
    void setFloat(const QString &key, float value) override;
    void setDouble(const QString &key, double value) override;

    QString getString(const QString &key, const QString &defaultValue = QString()) const override;
    qint16 getShort(const QString &key, qint16 defaultValue) const override;
    qint32 getInt(const QString &key, qint32 defaultValue) const override;
    quint32 getUInt(const QString &key, quint32 defaultValue) const override;
    qint64 getLong(const QString &key, qint64 defaultValue) const override;
    quint64 getULong(const QString &key, quint64 defaultValue) const override;
    float getFloat(const QString &key, float defaultValue) const override;
    double getDouble(const QString &key, double defaultValue) const override;

    quint32 countAttributes() const override;
    bool hasAttributes() const override;
    bool hasAttribute(const QString &key) const override;
    bool isString(const QString &key, const QString &text) const override;
    bool hasKey(const QString &key) const override;

    void setName(const QString &name) override;
    bool isName(const QString &name) const override;
    QString getName() const override;
    bool hasName() const override;
    bool isEnabled(bool defaultValue) const override;
    void setEnabled(bool enabled) override;

    void clear() override;
    bool isEmpty() const override;

    // Own virtual operations
    virtual ~XRecord();
    // Adds the attributes written in text (classic key="value" form, or the
    // semicolon form key=value; key="value"; ...). The record is not cleared.
    virtual void fromString(const QString &text, bool semicolonForm = false, bool splitAtLineEnds = false);
    // Adds every variable of the process environment; other keys stay.
    virtual void fromEnvironment();
    virtual QString toStringEnv() const;   // a=1 b=x y
    virtual QString toStringCmd() const;   // --a 1 --b x y
    virtual void setVisible(bool visible);
    virtual void reset();

    // Non-virtual helpers
    bool getBool(const QString &key, bool defaultValue) const;
    bool isBool(const QString &key, bool defaultValue) const { return getBool(key, defaultValue); }
    QString getSetString(const QString &key, const QString &defaultValue);
    // The stored value when it names an existing file (not a folder), else the default.
    QString getExistingFile(const QString &key, const QString &defaultValue) const;
    void removeAttrib(const QString &key);
    QStringList keys() const;
    QString firstKey() const;
    const AttributeMap &getAttributes() const { return mapAttributes; }
    // Makes target hold exactly this record's attributes, minus an empty "name".
    // The target's own setString is bypassed; a null target is fatal.
    void copyAttributesTo(XRecord *table) const;

    bool hasEnabledFlag() const;
    bool isVisible(bool defaultValue) const;
    bool hasVisibleFlag() const;

    // Composite values kept in one text attribute (XRecordConversions.cpp).
    static const QRect QRECT_DEFAULT;
    static const QPoint QPOINT_DEFAULT;
    static const QSize QSIZE_DEFAULT;
    static const QMargins QMARGINS_DEFAULT;
    static const QRectF QRECT_F_DEFAULT;
    static const QPointF QPOINT_F_DEFAULT;
    static const QSizeF QSIZE_F_DEFAULT;
    static const Res RES_DEFAULT;

    void setArrayFloat(const QString &key, const float *values, int count);
    bool getArrayFloat(const QString &key, float *values, int count) const;
    QStringList getArrayString(const QString &key) const;
    bool hasArray(const QString &key) const;
    void setQByteArray(const QString &key, const QByteArray &bytes);
    QByteArray getQByteArray(const QString &key) const;
    void setBase64String(const QString &key, const QString &text);
    QString getBase64String(const QString &key, const QString &defaultValue) const;
    void setString64(const QString &key, const String64 &value);
    void setStringEnum(const QString &key, const StringEnum &value);
    StringEnum getStringEnum(const QString &key, const StringEnum &defaultValue) const;
    void set_mem(const QString &key, const XMem &block);
    XMem get_mem(const QString &key) const;
    void set_string_array(const QString &key, const QStringList &texts);
    QStringList get_string_array(const QString &key) const;
    void setQPoint(const QString &key, const QPoint &value);
    QPoint getQPoint(const QString &key, const QPoint &defaultValue) const;
    void setQSize(const QString &key, const QSize &value);
    QSize getQSize(const QString &key, const QSize &defaultValue) const;
    void setQPointF(const QString &key, const QPointF &value);
    QPointF getQPointF(const QString &key, const QPointF &defaultValue) const;
    void setQSizeF(const QString &key, const QSizeF &value);
    QSizeF getQSizeF(const QString &key, const QSizeF &defaultValue) const;
    void setQRect(const QString &key, const QRect &value);
    QRect getQRect(const QString &key, const QRect &defaultValue) const;
    void setQRectF(const QString &key, const QRectF &value);
    QRectF getQRectF(const QString &key, const QRectF &defaultValue) const;
    void setQMargins(const QString &key, const QMargins &value);
    QMargins getQMargins(const QString &key, const QMargins &defaultValue) const;
    void setRes(const QString &key, const Res &value);
    Res getRes(const QString &key, const Res &defaultValue) const;

protected:
    // Called after attributes changed without going through setString
    // (removal, clearing, copying or moving a whole map in).
    virtual void attributesReplaced() {}

    using AttributeWriter =
        std::function<void(QTextStream &stream, const QString &key, const QString &value, bool last)>;
    // Walks the attributes in key order into one text; `last` is true for the final one.
    QString attributesLoop(const AttributeWriter &writer) const;

    AttributeMap mapAttributes;

private:
    void parseClassic(const QString &text);
    void parseSemicolon(const QString &text, bool splitAtLineEnds);
};

} // namespace qel
