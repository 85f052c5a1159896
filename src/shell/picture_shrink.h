// Shrinking pictures for icons and level thumbnails.
//
// The renderer samples the nearest pixel, which turns a 1280 x 768 screen capture or the
// 512 px icon into noise at thumbnail size. These helpers average every source pixel that a
// destination pixel covers, so small pictures stay smooth.
#pragma once
#include "platform/render/surface.h"

namespace dp {

// A part of a picture, in its own pixels (fractions allowed).
struct PictureRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// The part `from` of `src` resampled to w x h by area averaging. Colour is weighted by alpha,
// so the colour of transparent pixels never bleeds into visible edges. An empty source or a
// size below 1 gives an empty surface.
Surface shrink_picture(const Surface& src, PictureRect from, int w, int h);
Surface shrink_picture(const Surface& src, int w, int h);

// The largest centred part of a w_src x h_src picture with the aspect ratio of w x h
// (the part a "cover" fit shows).
PictureRect centred_crop(int w_src, int h_src, int w, int h);

// Fades the four corners of a picture to transparent along circles of the given radius,
// with one pixel of anti-aliasing.
void round_corners(Surface& picture, float radius);

}  // namespace dp
