#include "shell/level_pages.h"

#include "platform/game.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"
#include "shell/picture_shrink.h"
#include "shell/shell_content.h"

namespace dp {

namespace {

// The panel inside the button's frame (spr_level_button), where the thumbnail and the number
// go, relative to the button's top-left corner.
constexpr float kPanelX = 15, kPanelY = 14;
constexpr int kPanelW = 170, kPanelH = 88;
constexpr float kPanelRadius = 11;

// A locked button is greyed; its number fades.
constexpr Rgb kLockedTint{118, 126, 138};
constexpr float kLockedTextAlpha = 0.55f;
constexpr Rgb kShadow{12, 20, 28};
constexpr Rgb kBadge{18, 30, 42};
constexpr Rgb kWonBadge{38, 150, 70};

int page_first_or_default(const Game& g) {
  int b = page_first_level_index(g.room_name());
  return b < 0 ? 0 : b;  // a grid placed outside the pages lists the first twenty levels
}

}  // namespace

Vec2 level_button_position(int i, int j) { return {45.f + 245.f * i, 150.f + 150.f * j}; }
Vec2 lock_position(int i, int j) { return {211.f + 245.f * i, 150.f + 150.f * j}; }

std::string page_title(int b) { return std::to_string(b + 1) + " - " + std::to_string(b + 20); }

// --- level_20_buttons ------------------------------------------------------------------------

void LevelPageBuilder::on_create() {
  levels_.fill(kNoEntity);
  Game& g = game();
  const int b = page_first_or_default(g);
  const int progress = g.globals().progress_counter;
  const std::map<std::string, std::string> stored = g.read_progress_keys();  // one read for the page
  for (int j = 0; j < kPageRows; ++j) {
    for (int i = 0; i < kPageColumns; ++i) {
      const int k = b + kPageColumns * j + i;
      const bool locked = k + 1 > progress;
      const Vec2 at = level_button_position(i, j);
      if (auto* button = g.create_as<LevelButton>(kLevelButtonKind, at.x, at.y)) {
        button->set_level(k, locked, level_record_from(stored, k + 1));
        levels_[static_cast<size_t>(k)] = button->id();
      }
      if (locked) {
        const Vec2 lock = lock_position(i, j);
        g.create(kLockKind, lock.x, lock.y);
      }
    }
  }
}

EntityId LevelPageBuilder::level_button(int k) const {
  if (k < 0 || k >= kLevelCount) return kNoEntity;
  return levels_[static_cast<size_t>(k)];
}

// --- level_button ----------------------------------------------------------------------------

void LevelButton::set_level(int level_index, bool locked, LevelRecord record) {
  level_index_ = level_index;
  locked_ = locked;
  record_ = record;
  load_thumbnail();
}

std::string level_thumbnail_file(int level_index) { return "level" + std::to_string(level_index) + ".png"; }

// The player's own thumbnail in the private storage comes first (the capture tools write
// it there), then one shipped with the content as sprite spr_level<k>.
void LevelButton::load_thumbnail() {
  card_.reset();
  std::optional<Surface> picture = Surface::load_png(game().data_path(level_thumbnail_file(level_index_)));
  if (!picture) {
    const std::string name = "spr_level" + std::to_string(level_index_);
    if (const Sprite* s = game().sprites().find(name); s && s->frame_count() > 0)
      picture = s->frame(0);
  }
  if (!picture || picture->empty()) return;
  Surface card = shrink_picture(*picture, centred_crop(picture->width(), picture->height(), kPanelW, kPanelH),
                                kPanelW, kPanelH);
  round_corners(card, kPanelRadius);
  card_ = std::move(card);
}

void LevelButton::on_press(MouseButton) {
  if (level_index_ < 0) return;
  if (level_index_ + 1 <= game().globals().progress_counter) game().goto_room(level_index_ + 1);
}

void LevelButton::on_draw(int) {
  Renderer& r = game().render();
  const Rgb tint = locked_ ? kLockedTint : colors::white;
  if (sprite) r.draw_sprite(*sprite, static_cast<int>(frame), x(), y(), xscale, yscale, angle(), tint, alpha);
  if (card_) r.draw_surface(*card_, x() + kPanelX, y() + kPanelY, tint, locked_ ? 0.6f : 1.f);
  if (level_index_ >= 0) draw_number();
  if (level_index_ >= 0 && !locked_) draw_record();
}

// A level played shows its best count on a badge at the bottom right of the panel; a level won
// shows it on green, with a tick.
void LevelButton::draw_record() const {
  if (record_.best <= 0 && !record_.won) return;
  Renderer& r = game().render();
  const Font* font = game().font(kSmallNumbers);
  if (!font) return;
  const std::string text = std::to_string(record_.best);
  const float w = static_cast<float>(font->text_width(text));
  const float h = static_cast<float>(font->line_height());
  const float half = h / 2 + 2, pad = 8;
  const float tick = record_.won ? 2 * half - 4 : 0;  // room for the tick before the number
  const float right = x() + kPanelX + kPanelW - 5, bottom = y() + kPanelY + kPanelH - 5;
  const float left = right - (w + 2 * pad + tick), top = bottom - 2 * half;
  const float cy = top + half;
  const Rgb badge = record_.won ? kWonBadge : kBadge;
  r.set_blend(BlendMode::normal());
  r.fill_circle(left + half, cy, half, badge);
  r.fill_circle(right - half, cy, half, badge);
  r.fill_rect(left + half, top, right - half, bottom, badge);
  if (record_.won) {
    const float tx = left + pad - 1, ty = cy;
    r.draw_line(tx, ty, tx + 5, ty + 5, 3.f, colors::white);
    r.draw_line(tx + 5, ty + 5, tx + 13, ty - 6, 3.f, colors::white);
  }
  r.draw_text(font, left + pad + tick, cy - h / 2, text, colors::white, 1.f);
}

// Without a thumbnail the number stands large in the middle of the panel; over a thumbnail it
// sits small on a dark badge in the panel's top-left corner, leaving the picture visible.
void LevelButton::draw_number() const {
  Renderer& r = game().render();
  const std::string text = std::to_string(level_index_ + 1);
  const float text_alpha = locked_ ? kLockedTextAlpha : 1.f;
  if (!card_) {
    const Font* font = game().font(kBigNumbers);
    if (!font) return;
    const float w = static_cast<float>(font->text_width(text));
    const float h = static_cast<float>(font->line_height());
    const float tx = x() + kPanelX + (kPanelW - w) / 2, ty = y() + kPanelY + (kPanelH - h) / 2;
    r.draw_text(font, tx + 2, ty + 3, text, kShadow, 0.7f * text_alpha);
    r.draw_text(font, tx, ty, text, colors::white, text_alpha);
    return;
  }
  const Font* font = game().font(kSmallNumbers);
  if (!font) return;
  const float w = static_cast<float>(font->text_width(text));
  const float h = static_cast<float>(font->line_height());
  const float pad = 8, half = h / 2 + 2;
  const float left = x() + kPanelX + 5, top = y() + kPanelY + 5;
  const float cy = top + half;
  r.fill_circle(left + half, cy, half, kBadge);
  r.fill_circle(left + half + w + 2 * pad - 2 * half, cy, half, kBadge);
  r.fill_rect(left + half, top, left + w + 2 * pad - half, top + 2 * half, kBadge);
  r.draw_text(font, left + pad, cy - h / 2, text, colors::white, text_alpha);
}

// --- draw_num_levels -------------------------------------------------------------------------

void PageTitle::on_draw(int) {
  const int b = page_first_level_index(game().room_name());
  if (b < 0) return;
  game().render().draw_text(game().font(kBigNumbers), 70, 40, page_title(b), colors::white, 1.f);
}

// --- next_20_levels, prev_20_levels, setting ---------------------------------------------------

namespace {
constexpr float kEndArrowAlpha = 0.35f;
void draw_arrow(const Entity& e, bool leads_somewhere) {
  if (!e.sprite) return;
  e.game().render().draw_sprite(*e.sprite, static_cast<int>(e.frame), e.x(), e.y(), e.xscale, e.yscale,
                                e.angle(), e.tint, leads_somewhere ? e.alpha : kEndArrowAlpha * e.alpha);
}
}  // namespace

std::string NextPageButton::target_page() const {
  const int b = page_first_level_index(game().room_name());
  return b < 0 ? std::string() : page_for_room(b + kLevelsPerPage + 1);  // empty past the last page
}

void NextPageButton::on_press(MouseButton) {
  play_click(game());
  const std::string next = target_page();
  if (!next.empty()) game().goto_room(next);
}

void NextPageButton::on_draw(int) { draw_arrow(*this, !target_page().empty()); }

std::string PrevPageButton::target_page() const {
  const int b = page_first_level_index(game().room_name());
  return b < kLevelsPerPage ? std::string() : page_for_room(b - kLevelsPerPage + 1);
}

void PrevPageButton::on_press(MouseButton) {
  play_click(game());
  const std::string prev = target_page();
  if (!prev.empty()) game().goto_room(prev);
}

void PrevPageButton::on_draw(int) { draw_arrow(*this, !target_page().empty()); }

// The room change waits for the end of the frame, so the room read after asking for the
// settings screen is still the room being left. A room outside the room order has no index
// to come back to; the settings screen then returns to the first page.
void SettingsButton::on_press(MouseButton) {
  Game& g = game();
  play_click(g);
  g.goto_room(kSettingsRoom);
  const int here = g.room_index();
  if (here >= 0) g.globals().room_to_return = here;
  else g.globals().room_to_return.reset();
}

}  // namespace dp
