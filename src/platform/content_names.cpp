#include "platform/content_names.h"

namespace dp {

namespace {
// As for the kind names: records are made during static initialisation, on one thread, and a
// plain pointer is ready whatever the order in which they are made.
ContentNameRecord* g_first = nullptr;
}  // namespace

ContentNameRecord::ContentNameRecord(Type type_, const char* name_, const char* file_, int line_)
    : type(type_), name(name_), file(file_), line(line_) {
  next_ = g_first;
  if (next_) next_->prev_ = this;
  g_first = this;
}

ContentNameRecord::~ContentNameRecord() {
  if (prev_) prev_->next_ = next_;
  else g_first = next_;
  if (next_) next_->prev_ = prev_;
}

std::vector<const ContentNameRecord*> ContentNameRecord::all(Type type) {
  std::vector<const ContentNameRecord*> out;
  for (const ContentNameRecord* r = g_first; r; r = r->next_)
    if (r->type == type) out.push_back(r);
  return out;
}

}  // namespace dp
