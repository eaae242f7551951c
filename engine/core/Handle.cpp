/*
 * Keeps the shared token through which handles learn that their target is gone. The object holds
 * one reference and each handle another, so with two handles the count is 3 and the token outlives
 * the object until the last handle lets go.
 */
#include "engine/core/Handle.h"

#include <algorithm>

namespace tarvelo {

LifeToken* Tracked::Token() {
  if (!token_) {
    token_ = new LifeToken{this, 1};  // the object's own reference
  }
  return token_;
}

void Tracked::Kill() {
  if (!token_) return;
  token_->target = nullptr;
  detail::Release(token_);
  token_ = nullptr;
}

namespace detail {

void Retain(LifeToken* t) {
  if (t) ++t->refs;
}

void Release(LifeToken* t) {
  if (t && --t->refs == 0) delete t;
}

CloneRemap*& ActiveRemap() {
  static CloneRemap* remap = nullptr;
  return remap;
}

// Picks the token a copied handle should hold; the caller retains it. A target already copied
// gives the copy's token. One inside the template but not yet copied keeps the old token for now,
// and its slot is noted for CopyTree to patch.
LifeToken* RemapOnCopy(LifeToken* source, LifeToken** slot) {
  CloneRemap* remap = ActiveRemap();
  if (!remap || !source || !source->target) return source;
  if (Tracked* copy = remap->lookup(source->target)) return copy->Token();
  if (remap->inSource && remap->inSource(source->target)) {
    remap->pending.emplace_back(slot, source->target);
  }
  return source;
}

}  // namespace detail

namespace {
std::vector<SingleInstanceBase*>& Instances() {
  static std::vector<SingleInstanceBase*> list;
  return list;
}
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

SingleInstanceBase::SingleInstanceBase() { Instances().push_back(this); }
SingleInstanceBase::~SingleInstanceBase() {
  auto& list = Instances();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ResetSingleInstances() {
  for (auto* instance : Instances()) instance->Clear();
  for (auto& reset : Resets()) reset();
}

void RegisterStaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

}  // namespace tarvelo
