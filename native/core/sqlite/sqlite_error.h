#pragma once

#include <QString>

#include <stdexcept>

namespace tobrenn {

// A failure of the SQLite wrapper, carrying the engine's own text or the wrapper's refusal.
class SqliteError final : public std::runtime_error {
public:
    explicit SqliteError(const QString &message);
    QString message() const;
};

}  // namespace tobrenn
