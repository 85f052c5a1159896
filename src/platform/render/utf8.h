// UTF-8 decoding for text drawing.
#pragma once
#include <string_view>

namespace dp {

// Calls fn(char32_t) for each code point of s; malformed bytes give U+FFFD.
template <typename Fn>
void for_each_code_point(std::string_view s, Fn&& fn) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      fn(char32_t{0xFFFD});
      ++i;
      continue;
    }
    fn(cp);
    i += len;
  }
}

}  // namespace dp
