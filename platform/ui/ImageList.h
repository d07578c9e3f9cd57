#pragma once
// The image list: pictures by 1-based index or by key, which tree views, list views and tab strips
// show. An ImageRef names one image by index or key (0 or "" for none).
#include "platform/ui/KeyedCollection.h"
#include <QIcon>
#include <QPixmap>

namespace ui {

class ImageRef {
public:
    ImageRef() = default;
    ImageRef(int index) : index_(index) {}
    ImageRef(const QString& key) : key_(key) {}
    ImageRef(const char* key) : key_(QString::fromUtf8(key)) {}

    bool IsEmpty() const { return index_ == 0 && key_.isEmpty(); }
    int index() const { return index_; }
    const QString& key() const { return key_; }
    bool operator==(const ImageRef&) const = default;

private:
    int index_ = 0;
    QString key_;
};

class ListImageCollection;

class ListImage {
public:
    ListImage(const ListImageCollection& owner, const QString& key, const QPixmap& picture)
        : owner_(owner), key_(key), picture_(picture) {}

    const QString& Key() const { return key_; }
    int Index() const;
    const QPixmap& Picture() const { return picture_; }
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

private:
    const ListImageCollection& owner_;
    QString key_;
    QPixmap picture_;
    QString tag_;
};

class ListImageCollection : public KeyedCollection<ListImage> {
public:
    // Adds a picture at the 1-based position `index` (0: at the end).
    ListImage& Add(const QString& key, const QPixmap& picture, int index = 0);
    // Adds the picture read from a file (LoadPicture).
    ListImage& AddFile(const QString& key, const QString& path, int index = 0);
    void Remove(int index);
    void Remove(const QString& key);
    void Clear() { clearAll(); }
};

class ImageList {
public:
    ListImageCollection& ListImages() { return images_; }
    const ListImageCollection& ListImages() const { return images_; }
    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    // The image a reference names: 35600 for an index out of range, 35601 for an unknown key.
    const ListImage& Image(const ImageRef& ref) const;
    QIcon Icon(const ImageRef& ref) const;

private:
    ListImageCollection images_;
    int width_ = 16;
    int height_ = 16;
};

} // namespace ui
