// Drawing text from the glyph cache of a font.
#include "platform/render/renderer.h"

namespace dp {

// Each glyph's mask is white with the coverage as alpha, so the colour is the tint:
//   s = (colour, mul(coverage, alpha8)).
void Renderer::draw_text(const Font* font, float x, float y, std::string_view text, Rgb colour, float alpha) {
  if (!font) return;
  const SourceTint tint = SourceTint::of(colour, alpha);
  float pen = x, top = y;
  char32_t prev = 0;
  for_each_code_point(text, [&](char32_t cp) {
    if (cp == U'\n') {
      pen = x;
      top += static_cast<float>(font->line_height());
      prev = 0;
      return;
    }
    if (prev) pen += static_cast<float>(font->kerning(prev, cp));
    const Glyph& g = font->glyph(cp);
    draw_image(g.mask, 0.f, 0.f, pen + static_cast<float>(g.offset_x), top, 1.f, 1.f, 0.f, tint);
    pen += static_cast<float>(g.advance);
    prev = cp;
  });
}

void Renderer::draw_number(const Font* font, float x, float y, double value, Rgb colour, float alpha) {
  draw_text(font, x, y, format_number(value), colour, alpha);
}

}  // namespace dp
