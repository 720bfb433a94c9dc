/*
 * Keeps one table for the whole process that maps numbers to widgets, so a widget can be named by
 * a decimal string inside node attributes. registerWidget gives each widget one number and drops
 * the entry when the widget is destroyed. Lookups give null for numbers that are unknown, zero or
 * malformed.
 */
#include "qel/vistra/XWidgetRegistry.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace qel {

namespace {

struct Table
{
    std::map<std::uint64_t, QPointer<QWidget>> entries;
    std::uint64_t next = 1;
};

Table &table()
{
    static Table t;
    return t;
}

} // namespace

std::uint64_t XWidgetRegistry::registerWidget(QWidget *widget)
{
    // Zero stands for no widget; next starts at 1, so zero is never handed out.
    if (!widget)
        return 0;
    Table &t = table();
    // Linear scan, so registering a widget twice returns its first number.
    for (const auto &entry : t.entries)
        if (entry.second == widget)
            return entry.first;
    // Numbers are never reused: a number of a dead widget never names a new one.
    const std::uint64_t number = t.next++;
    t.entries.emplace(number, QPointer<QWidget>(widget));
    QObject::connect(widget, &QObject::destroyed, [number] { table().entries.erase(number); });
    return number;
}

QString XWidgetRegistry::reference(QWidget *widget) { return QString::number(registerWidget(widget)); }

QWidget *XWidgetRegistry::widget(std::uint64_t number)
{
    Table &t = table();
    const auto it = t.entries.find(number);
    // The QPointer also gives null if the widget died before its entry was erased.
    return it == t.entries.end() ? nullptr : it->second.data();
}

QWidget *XWidgetRegistry::widget(const QString &reference)
{
    if (reference.isEmpty())
        return nullptr;
    // Only plain digits pass, so signs, spaces or hex forms are refused before the conversion.
    for (const QChar c : reference)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return nullptr;
    bool ok = false;
    const qulonglong number = reference.toULongLong(&ok, 10);
    // A number too large for 64 bits fails the conversion and gives null.
    if (!ok || number == 0)
        return nullptr;
    return widget(std::uint64_t(number));
}

int XWidgetRegistry::count() { return int(table().entries.size()); }

} // namespace qel
