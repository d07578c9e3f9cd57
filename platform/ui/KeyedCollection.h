#pragma once
// The collections of the old common controls (tabs, nodes, column headers, list items, images):
// items by position (1-based) or by key, keys unique without regard to case, an empty key for none.
// Errors: 35600 position out of range, 35601 key not found, 35602 key already used.
#include "platform/ui/ControlErrors.h"
#include <QHash>
#include <QString>
#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

namespace ui {

template <class T> class KeyedCollection {
public:
    int Count() const { return int(items_.size()); }
    T& operator()(int index) const {
        if (index < 1 || index > Count())
            RaiseControlError(ctlerr::IndexOutOfBounds);
        return *items_[size_t(index - 1)];
    }
    T& operator()(const QString& key) const {
        T* item = Find(key);
        if (!item)
            RaiseControlError(ctlerr::ElementNotFound);
        return *item;
    }
    // The item with this key, or nullptr.
    T* Find(const QString& key) const { return key.isEmpty() ? nullptr : keys_.value(fold(key), nullptr); }
    // The 1-based position of an item of this collection; 0 for another.
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].get() == item)
                return int(i + 1);
        }
        return 0;
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    // Raises 35602 when the key is taken (check before changing anything else).
    void requireFreeKey(const QString& key) const {
        if (Find(key))
            RaiseControlError(ctlerr::KeyNotUnique);
    }
    // Inserts at the 0-based position `pos` (clamped to the end).
    T& insert(int pos, std::unique_ptr<T> item, const QString& key) {
        requireFreeKey(key);
        return insertFree(pos, std::move(item), key);
    }
    // As insert, for a key the caller has just found free: a list filled with thousands of entries
    // looks each key up once.
    T& insertFree(int pos, std::unique_ptr<T> item, const QString& key) {
        assert(!Find(key));
        T* raw = item.get();
        pos = std::clamp(pos, 0, Count());
        items_.insert(items_.begin() + pos, std::move(item));
        if (!key.isEmpty())
            keys_.insert(fold(key), raw);
        return *raw;
    }
    std::unique_ptr<T> take(const T& item, const QString& key) {
        const int index = IndexOf(&item);
        if (index == 0)
            RaiseControlError(ctlerr::ElementNotFound);
        std::unique_ptr<T> taken = std::move(items_[size_t(index - 1)]);
        items_.erase(items_.begin() + (index - 1));
        if (!key.isEmpty())
            keys_.remove(fold(key));
        return taken;
    }
    // Gives an item of this collection another key (35602 when the new key is taken by another item).
    void rekey(const T& item, const QString& oldKey, const QString& newKey) {
        if (fold(oldKey) == fold(newKey))
            return;
        requireFreeKey(newKey);
        if (!oldKey.isEmpty())
            keys_.remove(fold(oldKey));
        if (!newKey.isEmpty())
            keys_.insert(fold(newKey), const_cast<T*>(&item));
    }
    void clearAll() {
        keys_.clear();
        items_.clear();
    }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }

    std::vector<std::unique_ptr<T>> items_;
    QHash<QString, T*> keys_;
};

} // namespace ui
