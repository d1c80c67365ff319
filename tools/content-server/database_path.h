#pragma once

#include <QString>

#include <optional>

namespace tobrenn::contentserver {

// Where the database of a code lives in a content folder, the same layout as the program's
// application-data folder: "common" -> "common/common.db", "cn-zh" -> "cn/zefira_zh.db".
// Nothing for a code of another shape.
std::optional<QString> databasePath(const QString &code);

}  // namespace tobrenn::contentserver
