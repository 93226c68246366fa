// What a picture or a caption costs to draw, told from a cheap look at it
// before it is decoded or laid out: the window draws one that would take
// too long as absent, and `zamrosa check` reports it, through these
// functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zamrosa {

// The bounds. Within them one picture decodes in a few tens of
// milliseconds on a desktop at the sizes the window draws (see
// docs/reliability.md); the window also stops making new pictures and
// captions for a paint once it has spent kMakeBudgetSeconds on them.
inline constexpr std::uintmax_t kPictureMaxBytes = 2U << 20U;  // 2 MiB
inline constexpr std::int64_t kPngMaxPixels = 2048 * 2048;
// Numbers in an SVG's text: every point of a path is two.
inline constexpr std::size_t kSvgMaxNumbers = 2000;
// A caption's length: the longest shipped one is 125 bytes, and laying out
// text costs the font library time that grows as its square.
inline constexpr std::size_t kCaptionMaxBytes = 1024;
// What one decode may take: a picture that takes longer is decoded once
// and drawn as absent from then on.
inline constexpr double kDecodeMaxSeconds = 0.2;
// What one paint spends making new pictures and captions before it leaves
// the rest to the next paint.
inline constexpr double kMakeBudgetSeconds = 0.05;

// Why the picture cannot be drawn in good time, or is not a picture of the
// kind its name says (".svg" an SVG drawing, anything else a PNG); none
// when it may be decoded.
std::optional<std::string> picture_problem(const std::filesystem::path& file);

// Why a caption cannot be laid out in good time (it is too long); none
// when it may be. The window draws such a caption as absent, said once.
std::optional<std::string> caption_problem(std::string_view text);

}  // namespace zamrosa
