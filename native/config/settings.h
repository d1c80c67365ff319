#pragma once

namespace tobrenn::config {

// The maker's services and addresses, handed to the page as its settings.
inline constexpr char kContentApiBase[] = "https://api.prophettobrenn.org/api";
inline constexpr char kMakerWebsite[] = "https://www.prophettobrenn.org";
inline constexpr char kMakerEmail[] = "contact@prophettobrenn.org";
inline constexpr char kPrivacyPolicy[] = "https://www.prophettobrenn.org/privacy-policy";
inline constexpr char kSupportEmail[] = "mailto:developers@prophettobrenn.org";
inline constexpr char kSupportTelegram[] = "https://t.me/prophettobrenn";
inline constexpr char kSupportWhatsApp[] = "https://wa.me/10000000000";

}  // namespace tobrenn::config
