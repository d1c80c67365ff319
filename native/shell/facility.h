#pragma once

#include "command.h"

namespace tobrenn {

// A group of bridge commands reached as "<name>|<command>", owning whatever state they share.
class Facility {
public:
    virtual ~Facility() = default;
    virtual QString name() const = 0;
    virtual QList<Command> commands() = 0;
};

}  // namespace tobrenn
