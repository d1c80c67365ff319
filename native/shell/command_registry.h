#pragma once

#include "command.h"
#include "facility.h"

#include <QHash>

#include <memory>
#include <vector>

namespace tobrenn {

// Every command the bridge can reach: host commands by bare name, facility commands as
// "<facility>|<command>". Facilities are kept, and so initialised, in the order added. A name
// registered twice throws std::logic_error: the second would silently replace the first.
class CommandRegistry final {
public:
    CommandRegistry() = default;
    CommandRegistry(const CommandRegistry &) = delete;
    CommandRegistry &operator=(const CommandRegistry &) = delete;

    void addFacility(std::unique_ptr<Facility> facility);
    void addCommand(Command command);

    const Command *find(const QString &fullName) const;
    QStringList names() const;
    QStringList facilityNames() const;

private:
    std::vector<std::unique_ptr<Facility>> m_facilities;
    QHash<QString, Command> m_commands;
};

}  // namespace tobrenn
