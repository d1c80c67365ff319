#pragma once

#include <QString>

namespace tobrenn {

// What a download answers when a web page came instead of the file: a network's sign-in page, a
// server's error page sent with 200. No download of ours expects one.
inline constexpr char kWebPageRefusal[] = "The server sent a web page instead of the file.";

// Whether an announced Content-Type is an HTML page's.
bool isWebPageType(const QString &contentType);

// Whether the file begins, after white space, with <!DOCTYPE or <html (in any case).
bool beginsLikeWebPage(const QString &path);

}  // namespace tobrenn
