#pragma once

#include "core/sqlite/sqlite_statement.h"

#include <QVariantMap>

namespace tobrenn::contentgen {

class StagedDatabase;
struct Table;

// Inserts rows given by column name, so that a row reads like the table it goes into.
// Columns left out are NULL; a name that is not a column of the table is a programming error.
class TableWriter final {
public:
    TableWriter(StagedDatabase &db, const Table &table);

    void write(const QVariantMap &row);

private:
    const Table &m_table;
    SqliteStatement m_insert;
};

// NULL for a null string, the text otherwise (an empty string stays empty text).
inline QVariant nullable(const QString &text) {
    return text.isNull() ? QVariant() : QVariant(text);
}

}  // namespace tobrenn::contentgen
