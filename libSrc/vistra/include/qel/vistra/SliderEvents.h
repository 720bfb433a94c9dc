#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QMetaObject>

#include <functional>
#include <vector>

class QAbstractSlider;

namespace qel {

// A Qt slider's value, press and release signals as three listener lists.
class VISTRA_EXPORT SliderEvents
{
public:
    explicit SliderEvents(QAbstractSlider *slider = nullptr);
    SliderEvents(const SliderEvents &) = delete;
    SliderEvents &operator=(const SliderEvents &) = delete;
    // The slider's signals follow the lists to their new owner.
    SliderEvents(SliderEvents &&other) noexcept;
    SliderEvents &operator=(SliderEvents &&other) noexcept;
    ~SliderEvents();

    // A null slider is a programming error. Each call adds a set of connections.
    void setupListener(QAbstractSlider *sl);
    QAbstractSlider *getSlider() const { return m_slider; }

    XEventListener<std::function<void(int)>> listenerSliderValue;
    XEventListener<std::function<void()>> listenerSliderPressed;
    XEventListener<std::function<void()>> listenerSliderReleased;

private:
    void connectSlider(QAbstractSlider *sl);
    void disconnectAll();
    void takeOver(SliderEvents &other);

    QAbstractSlider *m_slider = nullptr;
    int m_connectionSets = 0;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace qel
