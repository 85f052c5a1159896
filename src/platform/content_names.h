// Pictures, sounds and fonts that the code names, each through a constant defined once:
//
//   DP_PICTURE_NAME(kWholeSetBlob, "spr_blob");
//   DP_SOUND_NAME(kMusic, "sound_bkg_music");
//   DP_FONT_NAME(kBigNumbers, "big_num");
//
// The constant is a plain `const char*`; each is also remembered with the file and line that
// define it, so that loading the content refuses a folder that lacks one (a sprite index, a
// sound file or a font deleted) instead of playing without it.
#pragma once
#include <vector>

namespace dp {

class ContentNameRecord {
 public:
  enum class Type { Picture, Sound, Font };
  ContentNameRecord(Type type, const char* name, const char* file, int line);
  ~ContentNameRecord();
  ContentNameRecord(const ContentNameRecord&) = delete;
  ContentNameRecord& operator=(const ContentNameRecord&) = delete;
  Type type;
  const char* name;
  const char* file;
  int line;
  // Every record of the program of one type, in no particular order.
  static std::vector<const ContentNameRecord*> all(Type type);

 private:
  ContentNameRecord* prev_ = nullptr;
  ContentNameRecord* next_ = nullptr;
};

#define DP_CONTENT_NAME_(type, ident, text)  \
  inline constexpr const char* ident = text; \
  inline const ::dp::ContentNameRecord ident##_record_{::dp::ContentNameRecord::Type::type, ident, __FILE__, __LINE__}
#define DP_PICTURE_NAME(ident, text) DP_CONTENT_NAME_(Picture, ident, text)
#define DP_SOUND_NAME(ident, text) DP_CONTENT_NAME_(Sound, ident, text)
#define DP_FONT_NAME(ident, text) DP_CONTENT_NAME_(Font, ident, text)

}  // namespace dp
