/*
 * Shows one checkbox per logger level bit, ticked from the Logger's current mask and laid out in
 * columns of four. Each box keeps its item's ticked flag current, and mask() ORs the ticked bits
 * back together. Only the QEVENT box also publishes its state through the given properties, so
 * other panels can react to it.
 */
#include "qel/vistra/PanelLogger.h"

#include "qel/Logger.h"
#include "qel/vistra/XCheckBox.h"

namespace qel {

namespace {
// The QEVENT level bit; toggling its box is the only change published through properties.
constexpr unsigned kQEvent = 0x400;
}

PanelLogger::PanelLogger()
    : XPanel(Qt::Vertical)
{
}

PanelLogger::~PanelLogger() = default;

void PanelLogger::setup(XProperties<QString> *properties)
{
    logDebug("PanelLogger::setup");
    const std::pair<unsigned, const char *> table[] = {{0x2, "FATAL"}, {0x4, "ERROR"}, {0x8, "WARNING"}, {0x10, "INFO"},
        {0x20, "DEBUG"}, {0x40, "TEST"}, {0x80, "COMMAND"}, {0x100, "SEND"}, {0x200, "RECEIVE"}, {0x400, "QEVENT"},
        {0x800, "STATE"}, {0x1000, "DESTRUCT"}};
    const unsigned current = Logger::getLogLevel();
    // After this, items holds exactly the table's twelve entries, in table order.
    items.clear();
    for (const auto &entry : table)
        items.push_back(Item{entry.first, QString::fromLatin1(entry.second), (current & entry.first) != 0, nullptr});

    XPanel *row = createPanelHorizontal();
    XPanel *column = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Every fourth item opens a new column: twelve entries give three columns of four.
        if (i % 4 == 0)
            column = row->createPanelVertical();
        Item &item = items[i];
        item.box = column->createCheckBox(item.name, item.ticked);
        // The lambda looks the item up by index each time. With a null properties pointer only the
        // ticked flag changes.
        item.box->listenerState += [this, i, properties](int state) {
            Item &changed = items[i];
            changed.ticked = state != Qt::Unchecked;
            if (changed.level == kQEvent && properties)
                properties->setProperty(QStringLiteral("QEVENT"),
                    XQelProperty<QString>(QStringLiteral("QEVENT"), QVariant(changed.ticked)));
        };
    }
    row->createSpacer();
    createSpacer();
}

// Example: with ERROR and INFO ticked the result is 0x4 | 0x10 = 0x14.
unsigned PanelLogger::mask() const
{
    unsigned bits = 0;
    for (const Item &item : items) {
        if (item.ticked)
            bits |= item.level;
    }
    return bits;
}

// Returns the first box whose level name matches exactly, or nullptr if there is none or setup has
// not run.
XCheckBox *PanelLogger::box(const QString &name) const
{
    for (const Item &item : items) {
        if (item.name == name)
            return item.box;
    }
    return nullptr;
}

} // namespace qel
