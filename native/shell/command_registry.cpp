/*
 * Collects the commands of the host and of the facilities into one table that is searched by full
 * name. Facility commands get their prefix on the way in and then take the same path as host
 * commands, so one duplicate check covers both.
 */
#include "command_registry.h"

#include <stdexcept>

namespace tobrenn {

void CommandRegistry::addFacility(std::unique_ptr<Facility> facility) {
    const QString prefix = facility->name() + QLatin1Char('|');
    for (Command &command : facility->commands()) {
        command.name = prefix + command.name;
        addCommand(std::move(command));
    }
    m_facilities.push_back(std::move(facility));
}

void CommandRegistry::addCommand(Command command) {
    // Copied first, because the command is moved from in the insert that uses the name as key.
    const QString name = command.name;
    if (m_commands.contains(name))
        throw std::logic_error(QStringLiteral("command %1 is registered twice").arg(name).toStdString());
    m_commands.insert(name, std::move(command));
}

const Command *CommandRegistry::find(const QString &fullName) const {
    const auto found = m_commands.constFind(fullName);
    // The pointer leads into the hash, so it must not be kept across a later addCommand, which may
    // move the entries.
    return found == m_commands.constEnd() ? nullptr : &found.value();
}

// The order is the hash's own, unlike facilityNames, which follows the order of adding.
QStringList CommandRegistry::names() const {
    return m_commands.keys();
}

QStringList CommandRegistry::facilityNames() const {
    QStringList names;
    for (const auto &facility : m_facilities)
        names << facility->name();
    return names;
}

}  // namespace tobrenn
