#pragma once
// Filling list and combo boxes from the user database with record keys as item data (-1: no entry
// found), turning Null field values into usable ones, and small recordset jobs for the imports, the
// charts and the letter merge.
#include "platform/runtime/Value.h"
#include "platform/ui/ListText.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace ui {
class ProgressBar;
}

namespace Solvanto_Source {

// A list box or combo box as these helpers use it; both kinds convert to it.
class ListRef {
public:
    template <class Control>
    ListRef(Control& control) // implicit on purpose: callers pass their controls as they are
        : control_(&control), ops_(&OpsOf<Control>) {}

    void Clear() const { ops_->clear(control_); }
    void AddItem(const QString& text) const { ops_->addItem(control_, text); }
    void AddItems(const ui::ListBatch& batch) const { ops_->addItems(control_, batch); }
    int NewIndex() const { return ops_->newIndex(control_); }
    int ListCount() const { return ops_->listCount(control_); }
    int32_t ItemData(int index) const { return ops_->itemData(control_, index); }
    void SetItemData(int index, int32_t data) const { ops_->setItemData(control_, index, data); }
    void SetListIndex(int index) const { ops_->setListIndex(control_, index); }

private:
    struct Ops {
        void (*clear)(void*);
        void (*addItem)(void*, const QString&);
        void (*addItems)(void*, const ui::ListBatch&);
        int (*newIndex)(void*);
        int (*listCount)(void*);
        int32_t (*itemData)(void*, int);
        void (*setItemData)(void*, int, int32_t);
        void (*setListIndex)(void*, int);
    };
    template <class C>
    static constexpr Ops OpsOf = {
        [](void* c) { static_cast<C*>(c)->Clear(); },
        [](void* c, const QString& text) { static_cast<C*>(c)->AddItem(text); },
        [](void* c, const ui::ListBatch& batch) { static_cast<C*>(c)->AddItems(batch); },
        [](void* c) { return static_cast<C*>(c)->NewIndex(); },
        [](void* c) { return static_cast<C*>(c)->ListCount(); },
        [](void* c, int i) { return static_cast<C*>(c)->ItemData(i); },
        [](void* c, int i, int32_t data) { static_cast<C*>(c)->SetItemData(i, data); },
        [](void* c, int i) { static_cast<C*>(c)->SetListIndex(i); },
    };

    void* control_;
    const Ops* ops_;
};

// Fills the lists with the clients: person names keyed by ContactID with person focus, else company
// names keyed by CompanyID; only those with unpaid debts when asked; with an age tab (a default
// template's ID), the clients with an unpaid debt in its day range. Chooses the first entry of each.
void LoadClientList(ListRef first, bool onlyWithDebts, bool personFocus, ui::ProgressBar* bar = nullptr,
                    std::optional<ListRef> second = std::nullopt, int16_t ageTab = 0);
// Adds an entry and gives it the key as item data.
void AddListItem(ListRef list, const QString& text, int32_t key);
// The first entry whose item data equals the key read as a number ("0012" finds 12); -1 for none.
int16_t FindItemData(ListRef list, const platform::Value& key);
// "" for Null, else the value as text without leading and trailing blanks.
QString TrimNull(const platform::Value& value);
// 0 for Null, else the value unchanged.
platform::Value NullToZero(const platform::Value& value);
// Every action (template) by name, keyed by its ID; tells the user when there are none.
void LoadTemplateList(ListRef list);
// The client identifiers in use, without keys.
void LoadIdentifierList(ListRef list, ui::ProgressBar* bar = nullptr);
// Whether the recordset has a field of exactly this name (case counts).
bool FieldExists(const db::Recordset& recordset, const QString& name);
// Appends a target row per source row, copying the fields whose names are equal (case counts).
void CopyRecords(db::Recordset* source, db::Recordset* target, ui::ProgressBar* bar = nullptr);
// Deletes the import work tables "Temp" and "Temp2" when they are there.
void DropTempTables(db::Database& database);
// The word processor set in the user database's Settings, when that file exists; else "".
QString GetWordProcessorPath();
// Whether any client has an identifier.
bool HasIdentifiers(db::Database& database);

} // namespace Solvanto_Source
