#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

namespace qel {

class LogMessage;
class Preview;
class XMemFile;
class XPanel;

// What a message window shows beyond the message's fields: its title and the
// view of an attached memory block. Owns the preview it makes. Move-only, so
// no copy can delete a preview its source still shows. GUI thread only.
class VISTRA_EXPORT InterfaceMessageView
{
public:
    InterfaceMessageView();
    InterfaceMessageView(const InterfaceMessageView &) = delete;
    InterfaceMessageView &operator=(const InterfaceMessageView &) = delete;
    InterfaceMessageView(InterfaceMessageView &&other) noexcept;
    InterfaceMessageView &operator=(InterfaceMessageView &&other) noexcept;
    virtual ~InterfaceMessageView();

    // "LogMessage [1207]", with ", #5" for an attachment whose block counter is 5.
    virtual QString createWindowTitle(const LogMessage *msg) const;
    // The library that logged the message, by the library id of its flag word.
    virtual QString libNameBeautiful(const LogMessage *msg) const;
    // A growing panel in the parent holding a text, hex or image preview of
    // the block; null (and an ERROR line) for an empty or faulty block.
    virtual XPanel *createViewMemory(XPanel *panelParent, const XMemFile &mem);

    Preview *getPreview() const { return preview; }

private:
    Preview *preview = nullptr;
};

} // namespace qel
