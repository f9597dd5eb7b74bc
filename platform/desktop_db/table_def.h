#pragma once

#include <QString>

#include <vector>

// Table definitions of the desktop database engine: fields with their types and sizes, indexes,
// and the definition that holds them. A definition lives in memory until the database's table
// definitions append it; a definition read back from a file is a copy.
namespace desktop_db {

enum FieldType : int {
    dbInteger = 3, // 16-bit signed whole number
    dbLong = 4,    // 32-bit signed whole number
    dbText = 10,   // text of at most Size characters (UTF-16 units)
};

// The largest size of a text field, and the size of one created without a size.
constexpr int kMaxTextSize = 255;
constexpr int kDefaultTextSize = 50;

class Field {
public:
    Field() = default;
    Field(QString name, int type, int size);

    const QString &Name() const { return name_; }
    int Type() const { return type_; }
    // The text size; 2 and 4 (bytes) for the two whole-number types.
    int Size() const { return size_; }
    // Whether a text field takes the empty text. Accepted on every field; only texts use it.
    bool AllowZeroLength() const { return allowZeroLength_; }
    void SetAllowZeroLength(bool allow) { allowZeroLength_ = allow; }

private:
    QString name_;
    int type_ = dbText;
    int size_ = kDefaultTextSize;
    bool allowZeroLength_ = false;
};

// Fields in the order they were appended; names are unique without regard to case.
class FieldList {
public:
    void Append(const Field &field);
    int Count() const { return int(fields_.size()); }
    Field &operator[](int index) { return fields_.at(size_t(index)); }
    const Field &operator[](int index) const { return fields_.at(size_t(index)); }
    // The position of the field of that name, or -1.
    int IndexOf(const QString &name) const;

    std::vector<Field>::iterator begin() { return fields_.begin(); }
    std::vector<Field>::iterator end() { return fields_.end(); }
    std::vector<Field>::const_iterator begin() const { return fields_.begin(); }
    std::vector<Field>::const_iterator end() const { return fields_.end(); }

private:
    std::vector<Field> fields_;
};

class Index {
public:
    Index() = default;
    explicit Index(QString name) : name_(std::move(name)) {}

    const QString &Name() const { return name_; }
    // A field of the index: a table field's name and its type.
    Field CreateField(const QString &name, int type = dbText) const;
    FieldList &Fields() { return fields_; }
    const FieldList &Fields() const { return fields_; }
    // A primary index is unique and takes no Null.
    bool Primary() const { return primary_; }
    void SetPrimary(bool primary) { primary_ = primary; }

private:
    QString name_;
    FieldList fields_;
    bool primary_ = false;
};

class IndexList {
public:
    // A second index of the same name, or a second primary one, is refused.
    void Append(const Index &index);
    int Count() const { return int(indexes_.size()); }
    const Index &operator[](int index) const { return indexes_.at(size_t(index)); }
    // The primary index, or null.
    const Index *PrimaryIndex() const;

    std::vector<Index>::const_iterator begin() const { return indexes_.begin(); }
    std::vector<Index>::const_iterator end() const { return indexes_.end(); }

private:
    std::vector<Index> indexes_;
};

class TableDef {
public:
    TableDef() = default;
    explicit TableDef(QString name) : name_(std::move(name)) {}

    const QString &Name() const { return name_; }
    // A field of type dbInteger, dbLong or dbText; a text of size 0 gets kDefaultTextSize.
    Field CreateField(const QString &name, int type, int size = 0) const;
    Index CreateIndex(const QString &name) const;
    FieldList &Fields() { return fields_; }
    const FieldList &Fields() const { return fields_; }
    IndexList &Indexes() { return indexes_; }
    const IndexList &Indexes() const { return indexes_; }

private:
    QString name_;
    FieldList fields_;
    IndexList indexes_;
};

} // namespace desktop_db
