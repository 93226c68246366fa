// The three store pages the app points to, built from four fixed settings.
#pragma once

#include <string>
#include <string_view>

namespace zamrosa {

inline constexpr std::string_view kStoreHost = "store.example.com";
inline constexpr std::string_view kAppPackage = "com.zamrosa.lessons";
inline constexpr std::string_view kDeveloperAccount = "ZamrosaStudio";
inline constexpr std::string_view kSiblingPackage = "com.zamrosa.stretching";

// Values go in as they are, without escaping: the settings are ours.
const std::string& app_page_link();
const std::string& developer_page_link();
const std::string& sibling_app_link();

}  // namespace zamrosa
