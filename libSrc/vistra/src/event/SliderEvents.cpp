/*
 * Bridges a QAbstractSlider's valueChanged, sliderPressed and sliderReleased signals to three
 * listener lists. connectSlider adds three connections whose lambdas capture this, and counts each
 * such set in m_connectionSets; disconnectAll undoes them all. Because the lambdas are bound to
 * one object, a move cannot simply transfer the connections: takeOver tears down the source's and
 * rebuilds as many sets on the target.
 */
#include "qel/vistra/SliderEvents.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XTools.h"

#include <QAbstractSlider>

namespace qel {

// A null slider leaves the object with no connections and no slider.
SliderEvents::SliderEvents(QAbstractSlider *slider)
{
    if (slider)
        setupListener(slider);
}

SliderEvents::SliderEvents(SliderEvents &&other) noexcept { takeOver(other); }

SliderEvents &SliderEvents::operator=(SliderEvents &&other) noexcept
{
    if (this != &other) {
        // This object's own connections go first, so its old slider stops firing into it before it
        // adopts the other's.
        disconnectAll();
        takeOver(other);
    }
    return *this;
}

SliderEvents::~SliderEvents() { disconnectAll(); }

void SliderEvents::takeOver(SliderEvents &other)
{
    const int sets = other.m_connectionSets;
    QAbstractSlider *slider = other.m_slider;
    // The count and the slider are read before disconnectAll, which zeroes the count.
    other.disconnectAll();
    other.m_slider = nullptr;
    listenerSliderValue.exchangeEntries(other.listenerSliderValue);
    listenerSliderPressed.exchangeEntries(other.listenerSliderPressed);
    listenerSliderReleased.exchangeEntries(other.listenerSliderReleased);
    m_slider = slider;
    for (int i = 0; i < sets && slider; ++i)
        connectSlider(slider);
}

void SliderEvents::disconnectAll()
{
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
    m_connections.clear();
    m_connectionSets = 0;
}

void SliderEvents::setupListener(QAbstractSlider *sl)
{
    QEL_CHECK_NULL(sl);
    m_slider = sl;
    connectSlider(sl);
}

void SliderEvents::connectSlider(QAbstractSlider *sl)
{
    ++m_connectionSets;
    m_connections.push_back(QObject::connect(sl, &QAbstractSlider::valueChanged, [this](int value) {
        if (XTools::isDebug())
            logDebug("AbstractSlider::AbstractSlider, valueChanged:$", value);
        listenerSliderValue.fire(value);
    }));
    m_connections.push_back(QObject::connect(sl, &QAbstractSlider::sliderPressed, [this]() {
        if (XTools::isDebug())
            logDebug("AbstractSlider::AbstractSlider, QSlider::pressed");
        listenerSliderPressed.fire();
    }));
    m_connections.push_back(QObject::connect(sl, &QAbstractSlider::sliderReleased, [this]() {
        if (XTools::isDebug())
            logDebug("AbstractSlider::AbstractSlider, QSlider::released");
        listenerSliderReleased.fire();
    }));
}

} // namespace qel
