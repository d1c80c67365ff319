#pragma once

#include <QString>

#include <stdexcept>

namespace tobrenn {

// A failed check, download, verification or installation. The message is what the page sees; the
// detail says why, for the log only (it never holds a key or a signed address).
class UpdateError final : public std::runtime_error {
public:
    explicit UpdateError(const QString &message, QString detail = {});

    QString message() const;
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};

}  // namespace tobrenn
