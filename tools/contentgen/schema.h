#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tobrenn::contentgen {

struct Column final {
    QString name;
    QString type;  // SQL type with its constraints
};

// One table of a content database, as the application reads it.
struct Table final {
    QString name;
    std::vector<Column> columns;
    std::vector<QStringList> indexes;  // the columns of each index

    QString createStatement() const;
    QStringList indexStatements() const;
};

const std::vector<Table> &languageTables();
const std::vector<Table> &commonTables();
const Table &findTable(const std::vector<Table> &tables, const QString &name);

}  // namespace tobrenn::contentgen
