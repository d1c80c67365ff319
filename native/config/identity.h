#pragma once

namespace tobrenn::config {

inline constexpr char kIdentifier[] = "com.prophettobrenn.org";
inline constexpr char kProductName[] = "Prophet Tobrenn";
// The CMake project's version: defined by the small unit each program compiles for itself
// (native/config/version.cpp.in), so that a second program can report the next one.
extern const char kVersion[];
inline constexpr char kDescription[] = "This app contains all the message of Prophet Tobrenn Alvec";
inline constexpr char kCompanyName[] = "Zefira App";

}  // namespace tobrenn::config
