/*
 * Keeps the message as UTF-8 inside std::runtime_error and converts it back.
 */
#include "sqlite_error.h"

namespace tobrenn {

SqliteError::SqliteError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString SqliteError::message() const {
    return QString::fromStdString(what());
}

}  // namespace tobrenn
