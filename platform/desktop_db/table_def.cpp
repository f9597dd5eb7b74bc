/*
 * Checks and stores the parts of a table definition in memory. The Create methods validate a name,
 * and for table fields also the type and size, and return a detached value; nothing joins the
 * definition until the caller appends it to the matching list. The Append methods then check what
 * depends on the other entries or on the index's own fields, such as a repeated name or a second
 * primary index.
 */
#include "platform/desktop_db/table_def.h"

#include "platform/desktop_db/desktop_db_error.h"

namespace desktop_db {

namespace {

bool ValidName(const QString &name) {
    return !name.trimmed().isEmpty() && name.size() <= 64 && !name.contains(u'"');
}

// Whole-number types ignore the size asked for: dbLong with 80 gives 4, while dbText with 0 gives
// 50.
int SizeOfType(int type, int size) {
    switch (type) {
    case dbInteger:
        return 2;
    case dbLong:
        return 4;
    default:
        return size == 0 ? kDefaultTextSize : size;
    }
}

} // namespace

Field::Field(QString name, int type, int size)
    : name_(std::move(name)), type_(type), size_(SizeOfType(type, size)) {}

void FieldList::Append(const Field &field) {
    if (IndexOf(field.Name()) >= 0)
        Raise(ErrDuplicateField, field.Name());
    fields_.push_back(field);
}

int FieldList::IndexOf(const QString &name) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].Name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Field Index::CreateField(const QString &name, int type) const {
    if (!ValidName(name))
        Raise(ErrInvalidName, name);
    return Field(name, type, 0);
}

void IndexList::Append(const Index &index) {
    // The index is copied in, so its fields must be complete before this call.
    if (index.Fields().Count() == 0)
        Raise(ErrNoFields, index.Name());
    for (const Index &present : indexes_) {
        if (present.Name().compare(index.Name(), Qt::CaseInsensitive) == 0)
            Raise(ErrIndexExists, index.Name());
        if (present.Primary() && index.Primary())
            Raise(ErrPrimaryExists);
    }
    indexes_.push_back(index);
}

// Points into the vector, so a later Append can leave the pointer dangling.
const Index *IndexList::PrimaryIndex() const {
    for (const Index &index : indexes_) {
        if (index.Primary())
            return &index;
    }
    return nullptr;
}

Field TableDef::CreateField(const QString &name, int type, int size) const {
    if (!ValidName(name))
        Raise(ErrInvalidName, name);
    const bool known = type == dbInteger || type == dbLong || type == dbText;
    if (!known || (type == dbText && (size < 0 || size > kMaxTextSize)))
        Raise(ErrInvalidFieldType, name);
    return Field(name, type, size);
}

Index TableDef::CreateIndex(const QString &name) const {
    if (!ValidName(name))
        Raise(ErrInvalidName, name);
    return Index(name);
}

} // namespace desktop_db
