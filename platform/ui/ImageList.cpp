/*
 * Adds, removes and looks up pictures on top of the keyed collection, which does the storing.
 */
#include "platform/ui/ImageList.h"
#include "platform/ui/Picture.h"

namespace ui {

int ListImage::Index() const {
    return owner_.IndexOf(this);
}

ListImage& ListImageCollection::Add(const QString& key, const QPixmap& picture, int index) {
    if (index < 0 || index > Count() + 1)
        RaiseControlError(ctlerr::IndexOutOfBounds);
    // With 3 images, index 0 and index 4 both give position 3, the end; index 1 gives 0.
    const int pos = index == 0 ? Count() : index - 1;
    return insert(pos, std::make_unique<ListImage>(*this, key, picture), key);
}

ListImage& ListImageCollection::AddFile(const QString& key, const QString& path, int index) {
    // Comes before the file is read, so a key error is raised ahead of a file error.
    requireFreeKey(key);
    return Add(key, LoadPicture(path), index);
}

void ListImageCollection::Remove(int index) {
    ListImage& image = (*this)(index);
    take(image, image.Key());
}

void ListImageCollection::Remove(const QString& key) {
    ListImage& image = (*this)(key);
    take(image, image.Key());
}

// An empty reference is looked up as index 0, so test IsEmpty() first where none is allowed.
const ListImage& ImageList::Image(const ImageRef& ref) const {
    return ref.key().isEmpty() ? images_(ref.index()) : images_(ref.key());
}

QIcon ImageList::Icon(const ImageRef& ref) const {
    return QIcon(Image(ref).Picture());
}

} // namespace ui
