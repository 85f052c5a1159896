#include "drawing/line_builder.h"

#include "drawing/line_recorder.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {

constexpr float kWallBlastSize = 8.f;

void click_sound(Game& game) {
  if (game.globals().sound_on == 1) game.audio().play("sound_bip");
}

// Every go-breakable wall goes with a yellow blast, and with them every pin of their kind.
void break_go_walls(Game& game) {
  if (game.count("wall_blow") == 0) return;
  for (Entity* w : game.all("wall_blow")) {
    game.render().add_explosion(w->x(), w->y(), kWallBlastSize, colors::yellow);
    w->destroy();
  }
  for (Entity* pin : game.all("rect_pin")) pin->destroy();
}

}  // namespace

bool LinePointArrays::present(int k) const {
  if (k < 0 || k >= kLinePointSlots) return false;
  return x[static_cast<size_t>(k)] != 0 && y[static_cast<size_t>(k)] != 0;
}

Vec2 LinePointArrays::at(int k) const { return {x[static_cast<size_t>(k)], y[static_cast<size_t>(k)]}; }

void build_line_body(Game& game, const LineBuild& how, int* one_time_only) {
  Globals& g = game.globals();
  Entity* anchor = game.first("point");
  if (anchor) {
    if (how.breaks_walls) break_go_walls(game);
    anchor->set_physics(true);
    *one_time_only = 1;
    g.fixture_done = 1;
  }
  auto* rec = game.find_as<LineRecorder>(g.fixture_100);
  if (!rec) {
    weld_and_build_strips(game, anchor, nullptr, how);
    return;
  }
  const LinePointArrays points{rec->point_x, rec->point_y};
  weld_and_build_strips(game, anchor, &points, how);
}

void weld_and_build_strips(Game& game, Entity* anchor, const LinePointArrays* points,
                           const LineBuild& how) {
  Globals& g = game.globals();
  b2Body* anchor_body = anchor ? anchor->body() : nullptr;
  PhysicsWorld& world = game.physics();

  // Weld every point body to the anchor: a revolute joint whose rotation is locked at 0.
  for (int i = 0; i <= how.last_index && i < kLinePointSlots; ++i) {
    Entity* p = game.find(g.inst_id[static_cast<size_t>(i)]);
    if (!p) continue;
    p->set_physics(true);
    if (!anchor_body || !p->body()) continue;
    RevoluteJointDesc weld{.a = anchor_body, .b = p->body(), .anchor = p->pos()};
    weld.enable_limit = true;
    weld.lower_deg = weld.upper_deg = 0;
    world.create_revolute_joint(weld);
  }

  // One strip per segment, in the anchor's frame (the anchor stands on point 0).
  if (!points || !anchor_body) return;
  const Vec2 origin = anchor->pos();
  for (int i = 0; i <= how.last_index && i + 1 < kLinePointSlots; ++i) {
    if (!points->segment_present(i)) continue;
    double angle = 0;
    int handle = bind_strip(world, anchor_body, points->at(i) - origin, points->at(i + 1) - origin,
                            how.material, &angle);
    g.pair_angle = angle;
    if (handle != kNoFixture) g.fixture_bind[0] = handle;
  }
}

// --- Go ------------------------------------------------------------------------------------

void GoButton::on_create() {
  one_time_only = 0;
  game().globals().fixture_done = 0;
}

void GoButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Globals& g = game().globals();
  click_sound(game());
  g.control_button_pressed = 1;
  if (one_time_only == 0 && g.disable_phy_fixture == 0) build_line_body(game(), {}, &one_time_only);
}

void GoButton::on_global_release(MouseButton b) {
  if (b == MouseButton::Left) game().globals().control_button_pressed = 0;
}

// --- Reset ---------------------------------------------------------------------------------

void ResetButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Globals& g = game().globals();
  click_sound(game());
  g.control_button_pressed = 1;
  auto* go = game().first_as<GoButton>("phy_fixture_create");
  if (!go || go->one_time_only != 1) return;  // a line still being drawn cannot be reset
  for (const char* kind : {"point", "phy_point", "target"})
    for (Entity* e : game().all(kind)) e->destroy();
  if (Entity* rec = game().find(g.fixture_100)) rec->destroy();
  g.disable_draw = 1;
  set_timer(0, 1);
}

void ResetButton::on_timer(int timer) {
  if (timer != 0) return;
  Globals& g = game().globals();
  if (auto* go = game().first_as<GoButton>("phy_fixture_create")) go->one_time_only = 0;
  g.disable_draw = 0;
  g.fixture_done = 0;
  start_line_recorder(game());
}

void ResetButton::on_global_release(MouseButton b) {
  if (b == MouseButton::Left) game().globals().control_button_pressed = 0;
}

// --- Start ---------------------------------------------------------------------------------

void StartButton::on_create() {
  one_time_only = 0;
  game().globals().fixture_done = 0;
}

void StartButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  if (one_time_only != 0 || game().globals().disable_phy_fixture != 0) return;
  const LineBuild light{.material = kLightStripMaterial, .last_index = 99, .breaks_walls = false};
  build_line_body(game(), light, &one_time_only);
}

}  // namespace dp
