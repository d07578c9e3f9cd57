#include "platform/ui/WindowBuffer.h"
#include "platform/runtime/Memory.h"
#include <QBackingStore>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

namespace ui {

void PrepareWindowBufferAside(QWidget* window) {
    if (!window || !window->isWindow())
        return;
    QBackingStore* store = window->backingStore();
    if (!store)
        return;
    // The first paint sizes the buffer to the window the same way; made now, it is the one painted.
    if (store->size() != window->size())
        store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    const uchar* bits = image->constBits();
    const auto size = std::size_t(image->sizeInBytes());
    if (bits && size > 0)
        QThreadPool::globalInstance()->start([bits, size] { platform::MapInPages(bits, size); });
}

} // namespace ui
