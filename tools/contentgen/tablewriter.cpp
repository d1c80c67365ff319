/*
 * Builds one parameterised INSERT from a table's columns and runs it once per row. Placeholders
 * and write()'s binding both follow the order of the columns, which is what keeps values in place.
 * The writer holds the Table by reference, so the Table must outlive it.
 */
#include "tablewriter.h"

#include "schema.h"
#include "stageddatabase.h"

#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

QString insertStatement(const Table &table) {
    QStringList names;
    QStringList placeholders;
    for (const Column &column : table.columns) {
        names << QLatin1Char('"') + column.name + QLatin1Char('"');
        placeholders << QStringLiteral("?%1").arg(placeholders.size() + 1);
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(table.name, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

}  // namespace

TableWriter::TableWriter(StagedDatabase &db, const Table &table)
    : m_table(table), m_insert(db.connection(), insertStatement(table)) {}

void TableWriter::write(const QVariantMap &row) {
    qsizetype bound = 0;
    for (qsizetype i = 0; i < qsizetype(m_table.columns.size()); ++i) {
        const auto value = row.constFind(m_table.columns[i].name);
        if (value != row.constEnd())
            ++bound;
        m_insert.bind(int(i + 1), value != row.constEnd() ? *value : QVariant());
    }
    // A shortfall means some key matched no column: columns a, b with a row {a, c} give 1 against
    // 2. Throwing here comes before the row is inserted.
    if (bound != row.size())
        throw std::logic_error("a row for " + m_table.name.toStdString() +
                               " names a column it does not have");
    m_insert.run();
}

}  // namespace tobrenn::contentgen
