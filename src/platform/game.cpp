/*
 * Loads and checks the content, then runs the game one frame at a time. The constructor gathers
 * what is wrong in error_, start() enters the first room, and run_frame(), which needs a room
 * entered, takes each frame through logic, physics, particles, rules and drawing in a fixed order.
 * entities_ owns the entities while by_kind_ and id_index_ hold plain pointers to them, so
 * create(), prune_dead() and leave_room() must keep the three in step. A destroyed entity stays in
 * memory until the frame ends, which lets handlers destroy one another during a walk; lookups skip
 * it. Room changes wait for the same point, after the drawing.
 */
#include "platform/game.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include <SDL.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "platform/audio.h"
#include "platform/content_check.h"
#include "platform/content_names.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_bank.h"
#include "platform/render/surface.h"

namespace fs = std::filesystem;

namespace dp {

namespace {

// How far below a room's floor (px) falling water counts as lost (a screen's height).
constexpr float kLostWaterDepth = 768;

// Every kind file: content/kinds.json and content/kinds/*.json, in name order.
std::vector<std::string> kind_files(const std::string& dir) {
  // A missing folder gives no files and an iteration error ends the list quietly, since every call
  // takes an error code. The sort is needed because a directory is walked in no defined order.
  std::vector<std::string> files;
  std::error_code ec;
  if (fs::exists(dir + "/kinds.json", ec)) files.push_back(dir + "/kinds.json");
  if (fs::is_directory(dir + "/kinds", ec)) {
    std::vector<std::string> more;
    for (fs::directory_iterator it(dir + "/kinds", ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json") more.push_back(it->path().string());
    std::sort(more.begin(), more.end());
    files.insert(files.end(), more.begin(), more.end());
  }
  return files;
}

}  // namespace

// Reports failure through error_, not by throwing. An early return leaves the members made further
// down null, so the game can be started only when error_ is empty.
Game::Game(GameOptions options, const std::vector<Registrar>& registrars)
    : options_(std::move(options)) {
  // Joins faults one to a line, so all the missing pictures, fonts and sounds show in one run. The
  // load steps before them stop at the first failure, as later ones build on them.
  const auto add_fault = [this](const std::string& fault) {
    if (!error_.empty()) error_ += '\n';
    error_ += fault;
  };
  if (!content_.load(options_.content_dir, &error_)) return;
  for (const Registrar& r : registrars) r(kinds_);
  for (const std::string& f : kind_files(options_.content_dir))
    if (!kinds_.load(f, &error_)) return;
  if (!kinds_.finish(&error_)) return;
  // The lists are indexed by Kind::index, so they are sized once the registry is finished.
  by_kind_.resize(kinds_.all().size());
  profile_.draw_ns_by_kind.resize(kinds_.all().size());

  sprites_ = std::make_unique<SpriteBank>();
  if (!sprites_->load(options_.content_dir, &error_, options_.cache_dir)) return;
  fonts_ = std::make_unique<FontBank>();
  if (!fonts_->load(options_.content_dir, &error_)) return;

  // What the code names must be there: pictures, fonts, sounds.
  for (const ContentNameRecord* r : ContentNameRecord::all(ContentNameRecord::Type::Picture))
    if (!sprites_->find(r->name)) add_fault(content_error(r->file, r->line, std::string("picture \"") + r->name + "\" is named here and no sprite file defines it"));
  for (const ContentNameRecord* r : ContentNameRecord::all(ContentNameRecord::Type::Font))
    if (!fonts_->find(r->name)) add_fault(content_error(r->file, r->line, std::string("font \"") + r->name + "\" is named here and fonts/fonts.json does not define it"));
  for (const std::string& f : sound_faults(options_.content_dir, ContentNameRecord::all(ContentNameRecord::Type::Sound)))
    add_fault(f);
  if (!error_.empty()) return;
  for (const auto& k : kinds_.all()) {
    if (!k->sprite.empty() && !sprites_->find(k->sprite)) {
      error_ = content_error(k->file, k->sprite_line,
                             "kind \"" + k->name + "\" uses the unknown picture \"" + k->sprite + "\"");
      return;
    }
  }
  // Loaded before the checks below, so the extra room goes through them like the others. It
  // becomes the start room only when the options name none.
  if (!options_.extra_room_file.empty()) {
    std::string name;
    if (!content_.load_extra_room(options_.extra_room_file, &name, &error_)) return;
    if (options_.start_room.empty()) options_.start_room = name;
  }
  for (const auto& [name, room] : content_.layouts())
    if (!room.background.empty() && !sprites_->find(room.background))
      add_fault(content_error(room.file, room.background_line, "the background \"" + room.background + "\" is no picture"));
  if (!error_.empty()) return;
  // Every room against what the game's folders need of it, every kind a layout or the code
  // names: the game does not start on content with faults, and says what they all are.
  const std::vector<ContentFault> faults = check_content(content_, kinds_);
  if (!faults.empty()) {
    for (const ContentFault& f : faults) {
      if (!error_.empty()) error_ += '\n';
      error_ += f.text();
    }
    return;
  }
  for (const auto& [type, make] : kinds_.game_states()) states_.emplace(type, make());
  if (!options_.start_room.empty() && !content_.layout(options_.start_room)) {
    error_ = "no room named \"" + options_.start_room + "\"";
    return;
  }
  // start() takes the front of this order when no start room is given, and front() of an empty
  // list is undefined.
  if (content_.room_order().empty()) {
    error_ = content_error(options_.content_dir + "/rooms.json", 1, "the room order is empty");
    return;
  }

  // The particle system is built on the physics world, so physics_ has to exist before it.
  renderer_ = std::make_unique<Renderer>(1280, 768);
  audio_ = std::make_unique<Audio>(options_.content_dir, options_.headless);
  physics_ = std::make_unique<PhysicsWorld>();
  particles_ = std::make_unique<particles::ParticleSystem>(physics_->world());
  particles_->set_perturbation(options_.water_perturbation);
}

bool Game::add_room_file(const std::string& file, std::string* name, std::string* error) {
  // The file's stem is tested before anything is loaded. The room being played is refused by its
  // name as well, because layout_ points at its layout.
  const std::string wanted = std::filesystem::path(file).stem().string();
  if (wanted == room_name_ || content_.room_index(wanted) >= 0) {
    *error = content_error(file, 1, "a room named \"" + wanted + "\" is already in the game");
    return false;
  }
  if (!content_.load_extra_room(file, name, error)) return false;
  const RoomLayout& room = *content_.layout(*name);
  std::vector<ContentFault> faults;
  check_room(room, content_, kinds_, faults);
  if (!room.background.empty() && !sprites_->find(room.background))
    faults.push_back({room.file, room.background_line, "the background \"" + room.background + "\" is no picture"});
  // Faults come from two checks and are put in the order of the file's lines; those on one line
  // keep the order in which they were found.
  std::stable_sort(faults.begin(), faults.end(),
                   [](const ContentFault& a, const ContentFault& b) { return a.line < b.line; });
  error->clear();
  for (const ContentFault& f : faults) {
    if (!error->empty()) *error += '\n';
    *error += f.text();
  }
  // The room had to be loaded to be checked, so a faulty one is taken out again and the content is
  // left without it.
  if (!faults.empty()) content_.drop_extra_room(*name);
  return faults.empty();
}

Game::~Game() {
  // Every entity still exists while these handlers run. The walk is by index because a handler may
  // create entities, which can move the vector's storage.
  for (size_t i = 0; i < entities_.size(); ++i)
    if (entities_[i]->alive()) entities_[i]->on_room_end();
  entities_.clear();
  by_kind_.clear();
  id_index_.clear();
}

const Font* Game::font(std::string_view name) const { return fonts_->find(name); }

void Game::start() {
  std::string first = options_.start_room.empty() ? content_.room_order().front()
                                                  : options_.start_room;
  enter_room(first);
}

// Only notes the wish: run_frame() changes the room after drawing, so the handler that asks keeps
// its entity and room until then. Of several requests in one frame the last valid one wins.
void Game::goto_room(int index) {
  if (index < 0 || index >= room_count()) return;  // no such room: the request is skipped
  pending_room_ = content_.room_order()[static_cast<size_t>(index)];
}

void Game::goto_room(std::string_view name) {
  if (!content_.layout(name)) return;
  pending_room_ = std::string(name);
}

// The name must have a layout, since the pointer is used unchecked; the constructor and
// goto_room() test names before they get here.
void Game::enter_room(const std::string& name) {
  layout_ = content_.layout(name);
  room_name_ = name;
  room_index_ = content_.room_index(name);
  views_ = layout_->views;
  renderer_->resize_screen(views_[0].port_w, views_[0].port_h);
  // Water more than a screen below the room's floor has fallen out of it and never comes back.
  particles_->set_lost_below(static_cast<float>(layout_->height) + kLostWaterDepth);
  // Instances are made in the layout's order, and each on_create() runs before the next instance
  // exists. A handler that looks for a later instance will not find it yet.
  for (const InstanceDef& def : layout_->instances) create(def);
}

// The handlers run first, while entities, bodies and particles are all still there. The kind lists
// are emptied but not removed, as the next room indexes them by kind again.
void Game::leave_room() {
  for (size_t i = 0; i < entities_.size(); ++i)
    if (entities_[i]->alive()) entities_[i]->on_room_end();
  entities_.clear();
  for (auto& list : by_kind_) list.clear();
  id_index_.clear();
  physics_->clear();
  particles_->clear();
  renderer_->clear_effects();
  renderer_->discard_canvases();
  renderer_->reset_target();
  renderer_->set_blend(BlendMode::normal());
}

Entity* Game::create(std::string_view kind_name, float x, float y) {
  InstanceDef def;
  def.kind = std::string(kind_name);
  def.x = x;
  def.y = y;
  return create(def);
}

// Returns null for an unknown kind. The entity is filled in, given its body and entered in all the
// lists before on_create() runs, so the handler can use its fields and body and can find itself by
// id or kind.
Entity* Game::create(const InstanceDef& def) {
  const Kind* kind = kinds_.find(def.kind);
  if (!kind) return nullptr;
  std::unique_ptr<Entity> owned = kind->make();
  Entity* e = owned.get();
  e->game_ = this;
  e->kind_ = kind;
  e->id_ = next_id_++;
  e->pos_ = {def.x, def.y};
  e->xscale = def.xscale;
  e->yscale = def.yscale;
  e->angle_ = def.angle;
  e->depth = kind->depth;
  e->visible = kind->visible;
  // Each entity keeps its own copy: a definition made on the spot by a handler is gone once
  // the call returns.
  if (!def.fields.empty()) e->fields_ = std::make_unique<nlohmann::json>(def.fields);
  if (!kind->sprite.empty()) e->sprite = sprites_->find(kind->sprite);
  if (kind->physics.shape != BodyShape::None) {
    BodyShapeSource src;
    if (e->sprite) {
      src.width = static_cast<float>(e->sprite->width);
      src.height = static_cast<float>(e->sprite->height);
      src.xorigin = e->sprite->xorigin;
      src.yorigin = e->sprite->yorigin;
    }
    src.xscale = def.xscale;
    src.yscale = def.yscale;
    // The layout's angle is counter-clockwise and the body's clockwise: an instance at 30 degrees
    // gets a body at -30. The id passed along is what touching_pairs() is later matched by.
    e->body_ = physics_->create_body(kind->physics, src, e->pos_, -def.angle, e->id_);
  }
  entities_.push_back(std::move(owned));
  DP_ASSERT(!id_index_.count(e->id_), "entity ids are never reused");
  id_index_[e->id_] = e;
  // Entered under its own kind and each ancestor, so a lookup by a parent kind finds the derived
  // ones without walking the family tree.
  for (const Kind* k = kind; k; k = k->parent) {
    DP_ASSERT(k->index >= 0 && static_cast<size_t>(k->index) < by_kind_.size(), "a kind's list exists");
    by_kind_[static_cast<size_t>(k->index)].push_back(e);
  }
  // The handler may create more entities or destroy this one. The pointer holds either way: the
  // vector moves only its owning pointers, and a dead entity is freed no sooner than the end of a
  // frame.
  e->on_create();
  return e;
}

// The list may still hold entities destroyed in this frame, so callers test alive() themselves.
const std::vector<Entity*>& Game::kind_list(const Kind& k) const {
  DP_ASSERT(k.index >= 0 && static_cast<size_t>(k.index) < by_kind_.size(), "a kind's list exists");
  DP_ASSERT(kinds_.find(k.name) == &k, "the kind is of this game's registry");
  return by_kind_[static_cast<size_t>(k.index)];
}

// The index keeps a destroyed entity until prune_dead(), hence the second test.
Entity* Game::find(EntityId id) const {
  auto it = id_index_.find(id);
  return it != id_index_.end() && it->second->alive() ? it->second : nullptr;
}

std::vector<Entity*> Game::all(std::string_view kind_name) const {
  std::vector<Entity*> out;
  const Kind* k = kinds_.find(kind_name);
  if (!k) return out;
  for (Entity* e : kind_list(*k))
    if (e->alive()) out.push_back(e);
  return out;
}

Entity* Game::first(std::string_view kind_name) const {
  const Kind* k = kinds_.find(kind_name);
  if (!k) return nullptr;
  for (Entity* e : kind_list(*k))
    if (e->alive()) return e;
  return nullptr;
}

int Game::count(std::string_view kind_name) const {
  const Kind* k = kinds_.find(kind_name);
  if (!k) return 0;
  int n = 0;
  for (Entity* e : kind_list(*k)) n += e->alive() ? 1 : 0;
  return n;
}

// The first hit in creation order, which need not be the one drawn on top; depth plays no part.
Entity* Game::at_point(std::string_view kind_name, Vec2 p) const {
  const Kind* k = kinds_.find(kind_name);
  if (!k) return nullptr;
  for (Entity* e : kind_list(*k))
    if (e->alive() && e->hit_point(p)) return e;
  return nullptr;
}

// Undoes the viewport's offset and scale. With view_x 100, view_w 640, port_x 0 and port_w 1280, a
// pointer at screen x 320 gives 100 + 320 * 640 / 1280 = 260 in the room.
Vec2 Game::pointer(int view) const {
  const Viewport& v = views_[static_cast<size_t>(view)];
  Vec2 s = input_.screen_pointer();
  // Screen points are bounded where they are read (scripts: within 100000 px) and views are at
  // most 100000 px wide, so the product stays far inside the float range. The order of the
  // operations is the one every recorded play was made with.
  return {v.view_x + (s.x - static_cast<float>(v.port_x)) * v.view_w / static_cast<float>(v.port_w),
          v.view_y + (s.y - static_cast<float>(v.port_y)) * v.view_h / static_cast<float>(v.port_h)};
}

// Handlers may create entities; every loop below walks by index so that the list may grow,
// and skips entities destroyed earlier in the frame.
template <class F>
static void each_alive(const std::vector<std::unique_ptr<Entity>>& list, F&& f) {
  // The size is read anew on each turn, so an entity created by f is visited in the same pass.
  for (size_t i = 0; i < list.size(); ++i) {
    Entity* e = list[i].get();
    if (e->alive()) f(e);
  }
}

// All of an entity's timers count down first, then the due ones fire in increasing number,
// so a timer armed by another timer's handler starts counting in the next frame whatever its
// number.
void Game::fire_timers() {
  size_t n = entities_.size();  // timers of entities created now start counting next frame
  for (size_t i = 0; i < n; ++i) {
    Entity* e = entities_[i].get();
    if (!e->alive()) continue;
    std::array<bool, kTimerCount> due{};
    for (size_t t = 0; t < kTimerCount; ++t)
      due[t] = e->timers_[t] > 0 && --e->timers_[t] == 0;
    for (size_t t = 0; t < kTimerCount && e->alive(); ++t) {
      // A handler that ran earlier in this loop may also have disarmed the timer. set_timer()
      // stores -1 or a positive count, so a value still 0 means that nobody touched it.
      if (!due[t] || e->timers_[t] != 0) continue;  // re-armed by an earlier handler
      // Set idle before the call, so a handler that arms the same timer again keeps its new count.
      e->timers_[t] = -1;
      e->on_timer(static_cast<int>(t));
    }
  }
}

void Game::deliver_input() {
  for (const InputEvent& ev : input_.take_frame_events()) {
    input_.apply(ev);
    switch (ev.type) {
      case InputEvent::Type::Press: {
        Vec2 p = pointer(0);
        // The hits are gathered before any handler runs, so a handler that moves, creates or
        // destroys entities cannot add another to this press. Those destroyed meanwhile are
        // skipped, while the global handlers afterwards do reach entities just created.
        std::vector<Entity*> hit;
        each_alive(entities_, [&](Entity* e) {
          if (e->hit_point(p)) hit.push_back(e);
        });
        for (Entity* e : hit)
          if (e->alive()) e->on_press(ev.button);
        each_alive(entities_, [&](Entity* e) { e->on_global_press(ev.button); });
        break;
      }
      case InputEvent::Type::Release:
        each_alive(entities_, [&](Entity* e) { e->on_global_release(ev.button); });
        break;
      case InputEvent::Type::Key:
        each_alive(entities_, [&](Entity* e) { e->on_key(ev.key); });
        break;
      case InputEvent::Type::Move: break;
    }
  }
}

void Game::draw_views() {
  renderer_->reset_target();
  renderer_->set_blend(BlendMode::normal());
  const Sprite* background = layout_->background.empty() ? nullptr
                                                         : sprites_->find(layout_->background);
  // The first view normally covers the whole screen and paints every pixel of it; only a
  // screen it leaves uncovered needs clearing first.
  const Viewport& v0 = views_[0];
  const Surface& screen = renderer_->screen_pixels();
  if (!v0.visible || v0.port_x > 0 || v0.port_y > 0 || v0.port_x + v0.port_w < screen.width() ||
      v0.port_y + v0.port_h < screen.height())
    renderer_->clear(layout_->background_colour, 1.f);
  // Drawing order: larger depth first, creation order among equals.
  std::vector<Entity*> order;
  // A fixed list for the whole of the drawing: an entity created by a draw handler first appears
  // in the next frame. Destroyed ones are skipped below, and their pointers stay valid because
  // pruning comes after drawing.
  each_alive(entities_, [&](Entity* e) { order.push_back(e); });
  std::stable_sort(order.begin(), order.end(),
                   [](const Entity* a, const Entity* b) { return a->depth > b->depth; });
  for (int v = 0; v < 2; ++v) {
    const Viewport& vp = views_[static_cast<size_t>(v)];
    if (!vp.visible) continue;
    current_view_ = v;
    renderer_->reset_target();
    renderer_->set_view({vp.view_x, vp.view_y, vp.view_w, vp.view_h, vp.port_x, vp.port_y,
                         vp.port_w, vp.port_h});
    if (background)
      renderer_->draw_sprite_stretched(*background, 0, 0, 0, static_cast<float>(layout_->width),
                                       static_cast<float>(layout_->height));
    else
      renderer_->fill_rect(vp.view_x, vp.view_y, vp.view_x + vp.view_w, vp.view_y + vp.view_h,
                           layout_->background_colour, 1.f);
    for (Entity* e : order) {
      if (!e->alive() || !e->visible) continue;
      if (!profile_.enabled) {
        e->on_draw(v);
        continue;
      }
      const auto t0 = FrameProfile::Clock::now();
      e->on_draw(v);
      profile_.draw_ns_by_kind[static_cast<size_t>(e->kind().index)] += FrameProfile::since(t0);
    }
    renderer_->reset_target();
    // A second pass, so that what is drawn here lies over every picture of this view, whatever the
    // depths.
    for (Entity* e : order)
      if (e->alive() && e->visible) e->on_draw_end(v);
    renderer_->reset_target();
    renderer_->draw_effects();
  }
  current_view_ = 0;
  draw_notice();
  renderer_->reset_target();
}

// Dead entities leave the kind lists first (which hold plain pointers), then go.
void Game::prune_dead() {
  // Most of the work is skipped when nothing died, as both kinds of list would otherwise be
  // scanned in full.
  bool any = false;
  for (const auto& e : entities_) any = any || !e->alive();
  if (!any) return;
  for (auto& list : by_kind_) std::erase_if(list, [](const Entity* e) { return !e->alive(); });
  std::erase_if(entities_, [this](const std::unique_ptr<Entity>& e) {
    if (e->alive()) return false;
    const size_t erased = id_index_.erase(e->id());
    DP_ASSERT(erased == 1, "a dead entity was in the id index");
    (void)erased;
    return true;
  });
  // Counts the entries that should exist against those that do: an entity whose kind has a parent
  // and a grandparent must account for three.
  if constexpr (kChecksOn) {
    size_t listed = 0;
    for (const Kind* k = nullptr; const auto& e : entities_)
      for (k = &e->kind(); k; k = k->parent) ++listed;
    size_t in_lists = 0;
    for (const auto& list : by_kind_) in_lists += list.size();
    DP_ASSERT(listed == in_lists, "every entity is in the list of its kind and of each ancestor, once");
    DP_ASSERT(id_index_.size() == entities_.size(), "every entity is in the id index");
  }
}

// The order below is part of the game's behaviour: handlers rely on what has already moved or been
// counted when they run, so shifting a step changes the play.
void Game::run_frame() {
  if (ended_) return;
  in_frame_ = true;
  ++frame_;
  PhaseLaps laps(profile_);
  fire_timers();
  deliver_input();
  each_alive(entities_, [](Entity* e) { e->on_step(); });
  // Paths and pictures advance only after every on_step(), so a path started there takes its first
  // step in the same frame.
  each_alive(entities_, [](Entity* e) {
    e->advance_path();
    if (e->anim_speed != 0 && e->sprite && e->sprite->frame_count() > 0) {
      float n = static_cast<float>(e->sprite->frame_count());
      // Adding n keeps the frame from going negative when the animation runs backwards: with 4
      // frames, frame 0 and speed -0.5 give fmod(3.5, 4) = 3.5. This holds for speeds down to -n.
      e->frame = std::fmod(e->frame + e->anim_speed + n, n);
    }
  });
  float dt = 1.f / static_cast<float>(layout_->fps);
  laps.lap(FramePhase::Logic);
  physics_->step(dt);
  laps.lap(FramePhase::Physics);
  particles_->step(dt);
  laps.lap(FramePhase::Particles);
  // Positions follow the bodies before any contact handler runs, so handlers see where the step
  // left everything.
  each_alive(entities_, [](Entity* e) { e->sync_from_body(); });
  std::vector<std::pair<EntityId, EntityId>> pairs;
  physics_->touching_pairs(&pairs);
  // Pairs are held as ids and looked up one by one, because an earlier contact handler may have
  // destroyed either side; find() then gives null and the pair is dropped.
  for (auto [a, b] : pairs) {
    Entity* ea = find(a);
    Entity* eb = find(b);
    if (ea && eb) {
      ea->on_contact(*eb);
      // The first handler may destroy either entity, so both are tested again before the other
      // side is told.
      if (ea->alive() && eb->alive()) eb->on_contact(*ea);
    }
  }
  each_alive(entities_, [](Entity* e) { e->on_end_step(); });
  laps.lap(FramePhase::Logic);
  each_alive(entities_, [](Entity* e) { e->on_rules(); });
  laps.lap(FramePhase::Rules);
  renderer_->step_effects();
  laps.lap(FramePhase::Logic);
  draw_views();
  laps.lap(FramePhase::Drawing);
  in_frame_ = false;
  if (pending_room_) {
    // Copied and cleared before the change, so a request made by on_room_end() or by on_create()
    // in the new room is kept and carried out at the end of the next frame.
    std::string next = *pending_room_;
    pending_room_.reset();
    leave_room();
    enter_room(next);
  } else {
    // Needed only when the room stays, since leave_room() drops every entity, dead or alive.
    prune_dead();
  }
  laps.lap(FramePhase::Logic);
}

}  // namespace dp
