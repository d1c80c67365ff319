/*
 * Stores the message as UTF-8 in the standard exception and converts it back when asked.
 */
#include "update_error.h"

namespace tobrenn {

UpdateError::UpdateError(const QString &message, QString detail)
    : std::runtime_error(message.toStdString()), m_detail(std::move(detail)) {}

QString UpdateError::message() const {
    return QString::fromStdString(what());
}

}  // namespace tobrenn
