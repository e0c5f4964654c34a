#pragma once
// Ref<T>: a reference to a scene object or component that reads as "no longer exists" once its
// target has been removed. Game code never keeps raw pointers across frames; it keeps Refs.
#include <memory>

namespace flail {

struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at.
class Tracked {
 public:
  Tracked() : token_(std::make_shared<LifeToken>()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { token_->alive = false; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  bool alive() const { return token_->alive; }

 protected:
  void markDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { ptr_ = nullptr; token_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace flail
