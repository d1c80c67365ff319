/*
 * Holds the main window's label, title, content page and 1024 by 576 size as constants.
 */
#pragma once

namespace tobrenn::config {

inline constexpr char kMainWindowLabel[] = "main";
inline constexpr char kMainWindowTitle[] = "Prophet Tobrenn";
inline constexpr char kMainWindowContent[] = "index.html";
inline constexpr int kMainWindowWidth = 1024;
inline constexpr int kMainWindowHeight = 576;

}  // namespace tobrenn::config
