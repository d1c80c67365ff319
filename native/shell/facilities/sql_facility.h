#pragma once

#include "shell/facility.h"

#include <map>
#include <memory>

namespace tobrenn {

class SqliteDatabase;

// SQLite files the page has loaded, keyed by "sqlite:<absolute path>". A connection always serves
// the file that is at its path now: a file renamed over is reopened, a deleted one is not served.
class SqlFacility final : public Facility {
public:
    SqlFacility();
    ~SqlFacility() override;
    SqlFacility(const SqlFacility &) = delete;
    SqlFacility &operator=(const SqlFacility &) = delete;

    QString name() const override { return QStringLiteral("sql"); }
    QList<Command> commands() override;

private:
    struct Connection;

    void load(const QString &db);
    // The loaded database's connection, reopened first if the file at its path changed.
    SqliteDatabase &database(const QString &db);
    QJsonArray select(const QJsonObject &args);
    QJsonObject execute(const QJsonObject &args);
    // An empty db closes every connection.
    bool close(const QString &db);

    std::map<QString, std::unique_ptr<Connection>> m_connections;
};

}  // namespace tobrenn
