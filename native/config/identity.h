#pragma once

namespace tobrenn::config {

inline constexpr char kIdentifier[] = "com.prophettobrenn.org";
inline constexpr char kProductName[] = "Prophet Tobrenn";
inline constexpr char kVersion[] = "1.1.3";
inline constexpr char kDescription[] = "This app contains all the message of Prophet Tobrenn Alvec";
inline constexpr char kCompanyName[] = "Zefira App";

}  // namespace tobrenn::config
