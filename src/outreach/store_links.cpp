/*
 * Builds each store link on its first request and keeps it in a function-local static, so later
 * calls return a reference to the same string.
 */
#include "outreach/store_links.hpp"

namespace zamrosa {
namespace {
// The path brings its own leading slash; the question mark is added here.
std::string link(std::string_view path, std::string_view query) {
  return "https://" + std::string(kStoreHost) + std::string(path) + "?" + std::string(query);
}
}  // namespace

const std::string& app_page_link() {
  static const std::string url = link("/store/apps/details", "id=" + std::string(kAppPackage));
  return url;
}

const std::string& developer_page_link() {
  static const std::string url =
      link("/store/apps/developer", "id=" + std::string(kDeveloperAccount));
  return url;
}

const std::string& sibling_app_link() {
  static const std::string url =
      link("/store/apps/details", "id=" + std::string(kSiblingPackage) + "&hl=en");
  return url;
}

}  // namespace zamrosa
