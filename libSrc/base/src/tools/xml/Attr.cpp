/*
 * Attr is an XNode whose settings live in its own attribute record: each getter, setter and
 * has-test reads or writes one fixed key. The limits are stored under "get_min" and "get_max", and
 * the default value under "default". getParentType gives the type of the parent node, or an empty
 * string when there is none.
 */
#include "qel/Attr.h"

namespace qel {

Attr::~Attr() = default;

// A qualified call, so XNode's own name is returned even if a subclass overrides getName.
QString Attr::getName() const { return XNode::getName(); }

QString Attr::getDefault() const { return getString(QStringLiteral("default")); }
void Attr::setDefault(const QString &value) { setString(QStringLiteral("default"), value); }
bool Attr::hasDefault() const { return hasAttribute(QStringLiteral("default")); }
QString Attr::getCombo() const { return getString(QStringLiteral("combo")); }
void Attr::setCombo(const QString &value) { setString(QStringLiteral("combo"), value); }
bool Attr::hasCombo() const { return hasAttribute(QStringLiteral("combo")); }
QString Attr::getMin() const { return getString(QStringLiteral("get_min")); }
void Attr::setMin(const QString &value) { setString(QStringLiteral("get_min"), value); }
bool Attr::hasMin() const { return hasAttribute(QStringLiteral("get_min")); }
QString Attr::getMax() const { return getString(QStringLiteral("get_max")); }
void Attr::setMax(const QString &value) { setString(QStringLiteral("get_max"), value); }
bool Attr::hasMax() const { return hasAttribute(QStringLiteral("get_max")); }
QString Attr::toolTip() const { return getString(QStringLiteral("toolTip")); }
void Attr::setToolTip(const QString &value) { setString(QStringLiteral("toolTip"), value); }
void Attr::setLabel(const QString &value) { setString(QStringLiteral("label"), value); }
// A missing key means not read-only, while a missing "enabled" means enabled.
bool Attr::isReadOnly() const { return getBool(QStringLiteral("readOnly"), false); }
void Attr::setReadOnly(bool on) { setBool(QStringLiteral("readOnly"), on); }
bool Attr::isEnabled() const { return getBool(QStringLiteral("enabled"), true); }
// User-defined only when "type" is exactly "userDefined", case included.
bool Attr::isUserDefined() const { return getString(QStringLiteral("type")) == QLatin1String("userDefined"); }

QString Attr::getParentType() const
{
    return parent() ? parent()->getType() : QString();
}

} // namespace qel
