/*
 * Reads numbers out of JSON values and text, and refuses those outside the caller's bounds, which
 * are inclusive. Each JSON reader checks the type first and the range second, and writes *out only
 * on success; on failure it writes *why instead, quoting the value through shown_value().
 * parse_whole() takes plain text and answers only true or false.
 */
#include "platform/content_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

namespace dp {

namespace {

std::string range_text(double lo, double hi) {
  std::ostringstream s;
  s << "from " << lo << " to " << hi;
  return s.str();
}

}  // namespace

std::string shown_value(const nlohmann::json& j) {
  // Bytes that are not valid UTF-8 are replaced; the default handler would throw while a message
  // is being built.
  std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

bool number_within(const nlohmann::json& j, double lo, double hi, double* out, std::string* why) {
  if (!j.is_number()) {
    *why = "expected a number, found " + shown_value(j);
    return false;
  }
  const double v = j.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) {
    *why = "expected a number " + range_text(lo, hi) + ", found " + shown_value(j);
    return false;
  }
  *out = v;
  return true;
}

bool whole_within(const nlohmann::json& j, long lo, long hi, long* out, std::string* why) {
  // 1280.0 passes and 1280.5 does not. Infinity equals its own floor, so it needs the finite test.
  const bool whole = j.is_number_integer() ||
                     (j.is_number_float() && std::isfinite(j.get<double>()) &&
                      std::floor(j.get<double>()) == j.get<double>());
  if (!whole) {
    *why = "expected a whole number, found " + shown_value(j);
    return false;
  }
  // Compared as doubles first, so an integer beyond the range of a long cannot wrap.
  const double d = j.is_number_unsigned() ? static_cast<double>(j.get<uint64_t>()) : j.get<double>();
  if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
    *why = "expected a whole number " + range_text(static_cast<double>(lo), static_cast<double>(hi)) +
           ", found " + shown_value(j);
    return false;
  }
  *out = static_cast<long>(d);
  return true;
}

bool size_within(const nlohmann::json& j, double lo, double hi, double* out, std::string* why) {
  if (!j.is_number()) {
    *why = "expected a number, found " + shown_value(j);
    return false;
  }
  const double v = j.get<double>();
  // The sign is dropped for the test alone: with 0.001 to 1000, -1 passes and stays -1, while 0 is
  // refused.
  if (!std::isfinite(v) || std::fabs(v) < lo || std::fabs(v) > hi) {
    std::ostringstream s;
    s << "expected a number of size " << lo << " to " << hi << " (either sign), found "
      << shown_value(j);
    *why = s.str();
    return false;
  }
  *out = v;
  return true;
}

bool parse_whole(const std::string& text, long lo, long hi, long* out) {
  // Twenty characters hold the longest 64-bit value, -9223372036854775808.
  if (text.empty() || text.size() > 20) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // On overflow strtol returns the nearest limit of a long, which could lie within [lo, hi];
  // errno, cleared above, tells the two apart.
  if (errno == ERANGE || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace dp
