// Intrusive reference counting for nodes, actions, listeners and other shared objects.
//
// An object derived from Ref starts with a count of 0 and is deleted when the last RefPtr to
// it goes away. A raw pointer to a live Ref can always be turned back into a RefPtr, so code
// that must keep an object alive across a call (a node whose callback may remove it) writes
// `RefPtr<Node> keep(this);`. Refs are always created with new (the create() functions do it);
// never put one on the stack or in a container by value. Main thread only: the count is not
// atomic.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace plat {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    unsigned refCount_ = 0;
};

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <typename U>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    // Gives up ownership without releasing.
    T* detach() { return std::exchange(p_, nullptr); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

// Static cast between RefPtrs; dynamic_cast on .get() for checked casts.
template <typename T, typename U>
RefPtr<T> static_pointer_cast(const RefPtr<U>& p) {
    return RefPtr<T>(static_cast<T*>(p.get()));
}

}  // namespace plat
