// Damage for the loaders: a seeded mutator that turns the text of a sound content file into a
// damaged one, byte by byte or value by value, the way a bad edit, a cut-off download or a
// careless tool damages content. The same seed gives the same damage.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dp::fuzz {

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool chance(int percent) { return below(100) < static_cast<size_t>(percent); }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

  // Values that loaders get wrong: beyond a double, beyond an int, huge, tiny, zero, negative,
  // of the wrong type, empty.
  std::string odd_number() {
    static const std::vector<std::string> numbers = {
        "1e309",     "-1e309",       "3.5e38",  "-3.4e38", "1e38",       "2147483648", "-2147483649",
        "4294967296", "9223372036854775808", "-0", "0",    "1e-45",      "-1",         "0.5",
        "65536",     "100000",       "100001",  "8192",    "99999999999999999999", "1.7976931348623157e308"};
    return pick(numbers);
  }
  std::string odd_value() {
    static const std::vector<std::string> values = {"true", "false", "null", "\"\"", "{}", "[]", "[[]]",
                                                    "\"x\"", "[0, 0]", "[1e38, 1e38]", "{\"a\": 1}"};
    return chance(60) ? odd_number() : pick(values);
  }

  // One damaged copy of `text`; `names` are words the game knows (kinds, keys, files) to put
  // in the wrong place.
  std::string mutate(const std::string& text, const std::vector<std::string>& names) {
    std::string out = text;
    const int rounds = chance(70) ? 1 : 2 + static_cast<int>(below(2));
    for (int r = 0; r < rounds; ++r) out = once(out, names);
    return out;
  }

 private:
  std::string once(const std::string& text, const std::vector<std::string>& names) {
    switch (below(12)) {
      case 0: return flip_byte(text);
      case 1: return cut_span(text);
      case 2: return copy_span(text);
      case 3: return cut_end(text);
      case 4: return swap_number(text);
      case 5: return deep_nest(text);
      default: return damage_value(text, names);
    }
  }

  std::string flip_byte(std::string t) {
    if (t.empty()) return "\xff";
    t[below(t.size())] = static_cast<char>(below(256));
    return t;
  }
  std::string cut_span(std::string t) {
    if (t.empty()) return t;
    const size_t at = below(t.size());
    t.erase(at, 1 + below(std::min<size_t>(64, t.size() - at)));
    return t;
  }
  std::string copy_span(std::string t) {
    if (t.empty()) return t;
    const size_t at = below(t.size());
    const std::string span = t.substr(at, 1 + below(64));
    t.insert(below(t.size() + 1), span);
    return t;
  }
  std::string cut_end(std::string t) {
    t.resize(below(t.size() + 1));
    return t;
  }
  // A number of the text replaced by an odd one.
  std::string swap_number(std::string t) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < t.size();) {
      if ((t[i] >= '0' && t[i] <= '9') || t[i] == '-') {
        size_t j = i;
        while (j < t.size() && std::string_view("0123456789.eE+-").find(t[j]) != std::string_view::npos) ++j;
        spans.emplace_back(i, j - i);
        i = j;
      } else {
        ++i;
      }
    }
    if (spans.empty()) return t;
    const auto [at, len] = pick(spans);
    t.replace(at, len, odd_number());
    return t;
  }
  // An opening bracket repeated many times somewhere, closed or not.
  std::string deep_nest(std::string t) {
    const size_t depth = chance(50) ? 60 + below(10) : 1000 + below(300000);
    const size_t at = below(t.size() + 1);
    const bool closed = chance(50);
    t.insert(at, std::string(depth, '[') + "1" + (closed ? std::string(depth, ']') : std::string()));
    return t;
  }
  // Parsed, one value of the document damaged, written back.
  std::string damage_value(const std::string& text, const std::vector<std::string>& names) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return flip_byte(text);
    std::vector<nlohmann::json*> nodes;
    collect(doc, &nodes);
    nlohmann::json* n = pick(nodes);
    switch (below(7)) {
      case 0: *n = parsed(odd_value()); break;
      case 1: *n = names.empty() ? nlohmann::json("nothing") : nlohmann::json(pick(names)); break;
      case 2:  // a list entry copied many times, or a few
        if (n->is_array() && !n->empty()) {
          const nlohmann::json e = (*n)[below(n->size())];
          const size_t copies = chance(20) ? 500 + below(2500) : 1 + below(5);
          for (size_t i = 0; i < copies; ++i) n->push_back(e);
        } else {
          *n = nlohmann::json::array({*n, *n});
        }
        break;
      case 3:  // a key removed
        if (n->is_object() && !n->empty()) {
          auto it = n->begin();
          std::advance(it, static_cast<long>(below(n->size())));
          n->erase(it);
        }
        break;
      case 4:  // a key added with an odd value
        if (n->is_object()) (*n)[names.empty() ? "x" : pick(names)] = parsed(odd_value());
        break;
      case 5:  // a number made odd
        if (n->is_number()) *n = parsed(odd_number());
        break;
      default:  // an object turned into a list of its values or the other way round
        if (n->is_object()) {
          nlohmann::json list = nlohmann::json::array();
          for (auto& v : *n) list.push_back(v);
          *n = list;
        } else if (n->is_array()) {
          *n = nlohmann::json::object();
        }
        break;
    }
    return doc.dump(chance(50) ? 1 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // A value of the document; a number beyond a double cannot be one (the text mutations put
  // those in), so it becomes the largest float.
  static nlohmann::json parsed(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    return j.is_discarded() ? nlohmann::json(3.4e38) : j;
  }
  static void collect(nlohmann::json& j, std::vector<nlohmann::json*>* out) {
    out->push_back(&j);
    if (j.is_structured())
      for (auto& v : j) collect(v, out);
  }

  std::mt19937_64 rng_;
};

}  // namespace dp::fuzz
