// Neighbour search: a uniform grid of square cells, rebuilt every step.
//
// Where the points lie in a region of moderate size (a room), the grid is dense over their
// bounding box and its cells are numbered row by row. Points are counting-sorted by cell, so
// the cells (cx, cy) and (cx + 1, cy) are consecutive, and so are the three cells of the row
// below: every point meets its later neighbours in two runs of memory, its own cell and the
// next one, and the three cells underneath.
//
// When a few points have gone far away (a drop falling out of the room), a dense grid over
// them all would be huge; the cells then go to the buckets of a table about twice as large as
// the point count (cell (cx, cy) to bucket hash(cx, cy)), told apart by each point's own cell
// coordinates.
//
// Within a cell points keep index order, so every search visits pairs in the same order run
// after run.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dp::particles {

class NeighbourGrid {
 public:
  // Sorts points 0..n-1 into cells of the given size.
  void build(const float* x, const float* y, int n, float cell_size);

  // Finds every pair of points closer than radius (at most the cell size), each once, as runs:
  // run k is point run_point(k) with the neighbours that come after it in the search. Points
  // without any have no run. Indices are in the caller's numbering; the order depends only on
  // the positions.
  //
  // The points from `second` on are of a second kind (wall samples after the water): a run's
  // neighbours of the first kind are neighbours()[run_begin(k), run_end(k)), those of the
  // second kind others(k)[others_begin(k), others_end(k)), each list in the order found. The
  // second kind's neighbours of a point of the second kind go to a list of their own,
  // others_among_second(), with their squared distances in d2_among_second() (the same bits
  // as (xb - xa)^2 + (yb - ya)^2 worked out from the positions given to build(), a the run's
  // point); those of a point of the first kind to others_of_first().
  void search(float radius, int32_t second);
  int runs() const { return runs_; }
  int32_t run_point(int k) const { return run_point_[static_cast<size_t>(k)]; }
  int32_t run_begin(int k) const { return k == 0 ? 0 : run_end_[static_cast<size_t>(k) - 1]; }
  int32_t run_end(int k) const { return run_end_[static_cast<size_t>(k)]; }
  const int32_t* neighbours() const { return found_.data(); }
  int32_t others_begin(int k) const { return others_begin_[static_cast<size_t>(k)]; }
  int32_t others_end(int k) const { return others_end_[static_cast<size_t>(k)]; }
  const int32_t* others_of_first() const { return found_b_.data(); }
  const int32_t* others_among_second() const { return found_bb_.data(); }
  float* d2_among_second() { return found_bb_d2_.data(); }
  int count_among_second() const { return among_second_; }

  int count() const { return n_; }

  // The cell of coordinate v along its axis, for cells of side 1 / inv_cell, as build() cuts
  // them.
  static int32_t cell_of(float v, float inv_cell);
  // Whether build() would lay a dense grid over n points whose box is [lo, hi] (px). Points
  // in a dense grid are met in an order that does not depend on which other points are there:
  // by cell row, cell and index.
  static bool dense_over(float lo_x, float lo_y, float hi_x, float hi_y, int n, float cell_size);

 private:
  uint32_t bucket(int32_t cx, int32_t cy) const {
    return ((static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cy) * 19349663u)) &
           mask_;
  }
  // Room in each result list for `more` further entries past `used` (and the eight a wide sift
  // may write beyond what it keeps).
  void room(size_t used, size_t used_b, size_t used_bb, size_t more);
  void end_run(int e, size_t begin, size_t end, size_t begin_b, size_t end_b);
  void search_dense(float r2, int32_t second);
  void search_hashed(float r2, int32_t second);

  int n_ = 0;
  float cell_ = 1, inv_cell_ = 1;
  bool dense_ = true;
  int32_t x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;  // dense: the grid's first cell and size
  uint32_t mask_ = 0;                                  // hashed: table size - 1
  std::vector<int32_t> cx_, cy_;   // each point's cell
  std::vector<uint32_t> key_;      // each point's cell number (dense) or bucket (hashed)
  std::vector<uint32_t> start_;    // first entry of each cell or bucket in sorted_, plus an end
  std::vector<int32_t> sorted_;    // point indices, cell by cell
  // The same points' positions and cells in that order, so the search reads memory in sequence.
  std::vector<float> sx_, sy_;
  std::vector<int32_t> scx_, scy_;
  std::vector<uint32_t> cursor_;   // scratch of build()
  // The search's result.
  std::vector<int32_t> found_, run_point_, run_end_;
  std::vector<int32_t> found_b_, found_bb_, others_begin_, others_end_;
  std::vector<float> found_d2_, found_bb_d2_;  // found_d2_: scratch (the first kind's are not kept)
  int among_second_ = 0;
  int runs_ = 0;
};

inline int32_t NeighbourGrid::cell_of(float v, float inv_cell) {
  // Clamped far beyond any room so that the integer conversion is always defined.
  float c = v * inv_cell;
  if (!(c > -1e9f)) c = -1e9f;
  if (c > 1e9f) c = 1e9f;
  int32_t i = static_cast<int32_t>(c);
  return (static_cast<float>(i) > c) ? i - 1 : i;  // floor
}

}  // namespace dp::particles
