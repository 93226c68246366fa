/*
 * Judges from a file's size, its first bytes or its text whether a picture or caption is cheap
 * enough to draw, without decoding it. picture_problem applies the checks that hold for any file,
 * then hands the open stream to the SVG or the PNG check, chosen by extension. A result is either
 * none or a phrase such as "is not a file", worded to follow the name of the thing checked.
 */
#include "host/tools/picture_scan.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string_view>

namespace zamrosa {
namespace {

// Case is ignored, so "A.SVG" counts as SVG; a name without an extension does not and is read as
// PNG.
bool named_svg(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
  // char.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".svg";
}

std::uint32_t big_endian(const unsigned char* p) {
  // Each byte is widened before its shift, since a byte promoted to int could overflow at 24 bits.
  // The bytes 00 00 08 00 give 2048.
  return static_cast<std::uint32_t>(p[0]) << 24U | static_cast<std::uint32_t>(p[1]) << 16U |
         static_cast<std::uint32_t>(p[2]) << 8U | static_cast<std::uint32_t>(p[3]);
}

std::optional<std::string> png_problem(std::ifstream& in) {
  // The signature, then the IHDR chunk: length, type, width, height.
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1a, '\n'};
  // A file shorter than 24 bytes fails on the count alone, so the sizes below are read only from
  // bytes the file really has.
  if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
      !std::equal(kSignature.begin(), kSignature.end(), head.begin()) ||
      std::string_view(reinterpret_cast<const char*>(head.data()) + 12, 4) != "IHDR")
    return "is not a PNG picture";
  const auto width = static_cast<std::int64_t>(big_endian(head.data() + 16));
  const auto height = static_cast<std::int64_t>(big_endian(head.data() + 20));
  if (width == 0 || height == 0) return "is a PNG picture of no pixels";
  // Only the product counts: 4096x1024 is exactly 4194304 and passes, 2049x2048 is 4196352 and is
  // refused.
  if (width * height > kPngMaxPixels)
    return "is " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels; a PNG picture may have at most " + std::to_string(kPngMaxPixels) +
           " (it would take too long to draw)";
  return std::nullopt;
}

// Numbers as an SVG reader splits them: a sign, digits, one dot, more
// digits, an exponent. A second dot or a sign ends one number and starts
// the next, so "M.1.1L.5.7" holds six, not three.
std::size_t svg_numbers(std::string_view text) {
  // The part of a number the scan is in; none means the next digit starts a new one.
  enum class Part { none, whole, fraction, exponent_sign, exponent };
  std::size_t numbers = 0;
  Part part = Part::none;
  const auto is_digit = [&text](std::size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const bool digit = is_digit(at);
    if (digit) {
      // Digits are counted only where a number starts: "1.5.5" gives two, "1-2" two and "1e-5"
      // one.
      if (part == Part::none) {
        ++numbers;
        part = Part::whole;
      } else if (part == Part::exponent_sign) {
        part = Part::exponent;
      }
    } else if (c == '.' && part == Part::whole) {
      part = Part::fraction;
    } else if (c == '.' && is_digit(at + 1)) {
      // After a fraction or an exponent, a dot begins another number.
      ++numbers;
      part = Part::fraction;
    } else if ((c == 'e' || c == 'E') && (part == Part::whole || part == Part::fraction)) {
      part = Part::exponent_sign;
    } else if ((c == '+' || c == '-') && part == Part::exponent_sign) {
      part = Part::exponent;
    } else {
      part = Part::none;
    }
  }
  return numbers;
}

std::optional<std::string> svg_problem(std::ifstream& in) {
  // Reads the whole file into memory, which is bounded because picture_problem has already refused
  // files above kPictureMaxBytes.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (text.find("<svg") == std::string::npos) return "is not an SVG picture";
  const std::size_t numbers = svg_numbers(text);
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
  // Binary mode keeps the "\r\n" inside the PNG signature from being translated on platforms that
  // do so.
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be read";
  return named_svg(file) ? svg_problem(in) : png_problem(in);
}

std::optional<std::string> caption_problem(std::string_view text) {
  // Bytes are counted, not characters; exactly 1024 still passes.
  if (text.size() <= kCaptionMaxBytes) return std::nullopt;
  return "is " + std::to_string(text.size()) + " bytes long; a caption may have at most " +
         std::to_string(kCaptionMaxBytes) + " (it would take too long to lay out)";
}

}  // namespace zamrosa
