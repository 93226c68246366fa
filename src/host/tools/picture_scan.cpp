#include "host/tools/picture_scan.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string_view>

namespace zamrosa {
namespace {

bool named_svg(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".svg";
}

std::uint32_t big_endian(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24U | static_cast<std::uint32_t>(p[1]) << 16U |
         static_cast<std::uint32_t>(p[2]) << 8U | static_cast<std::uint32_t>(p[3]);
}

std::optional<std::string> png_problem(std::ifstream& in) {
  // The signature, then the IHDR chunk: length, type, width, height.
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1a, '\n'};
  if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
      !std::equal(kSignature.begin(), kSignature.end(), head.begin()) ||
      std::string_view(reinterpret_cast<const char*>(head.data()) + 12, 4) != "IHDR")
    return "is not a PNG picture";
  const auto width = static_cast<std::int64_t>(big_endian(head.data() + 16));
  const auto height = static_cast<std::int64_t>(big_endian(head.data() + 20));
  if (width == 0 || height == 0) return "is a PNG picture of no pixels";
  if (width * height > kPngMaxPixels)
    return "is " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels; a PNG picture may have at most " + std::to_string(kPngMaxPixels) +
           " (it would take too long to draw)";
  return std::nullopt;
}

std::optional<std::string> svg_problem(std::ifstream& in) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (text.find("<svg") == std::string::npos) return "is not an SVG picture";
  // Every coordinate is a number: their count bounds the points of every
  // path, polygon and line the drawing has.
  std::size_t numbers = 0;
  bool in_number = false;
  for (const char c : text) {
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (digit && !in_number) ++numbers;
    in_number = digit || (in_number && c == '.');
  }
  if (numbers > kSvgMaxNumbers)
    return "holds " + std::to_string(numbers) + " numbers; an SVG picture may hold at most " +
           std::to_string(kSvgMaxNumbers) + " (it would take too long to draw)";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> picture_problem(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "is not a file";
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return "cannot be read: " + ec.message();
  if (size > kPictureMaxBytes)
    return "is " + std::to_string(size) + " bytes; a picture may have at most " +
           std::to_string(kPictureMaxBytes) + " (it would take too long to draw)";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be read";
  return named_svg(file) ? svg_problem(in) : png_problem(in);
}

std::optional<std::string> caption_problem(std::string_view text) {
  if (text.size() <= kCaptionMaxBytes) return std::nullopt;
  return "is " + std::to_string(text.size()) + " bytes long; a caption may have at most " +
         std::to_string(kCaptionMaxBytes) + " (it would take too long to lay out)";
}

}  // namespace zamrosa
