#pragma once
// HTML colour text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and the common
// colour names ("red", "cyan", ...). Case does not matter.

#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

class ColorUtility {
 public:
  // False (and `out` untouched) when the text is not a colour.
  static bool TryParseHtmlString(std::string_view text, Color& out);
  // "RRGGBB" / "RRGGBBAA" in upper case, without "#".
  static std::string ToHtmlStringRGB(Color c);
  static std::string ToHtmlStringRGBA(Color c);
};

}  // namespace engine
