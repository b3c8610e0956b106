// Pictures served by the back end: avatars, creature pictures and item icons. They are
// small original PNGs drawn procedurally when the server starts (no files needed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace backend {

// A PNG (8-bit RGBA, stored deflate blocks) of a width x height RGBA pixel buffer.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// The fixed picture sets, by file name. "tolvan": avatars (avatar_1.png .. avatar_6.png) and
// creature pictures (tolvan_free.png, tolvan_1.png .. tolvan_6.png); "props": potion_stamina.png,
// potion_health.png, icon_qvt.png, icon_usdc.png.
const std::map<std::string, std::string>& TolvanImages();
const std::map<std::string, std::string>& PropsImages();

constexpr int kAvatarCount = 6;
constexpr int kAdvancedPictureCount = 6;

}  // namespace backend
