// Intrusive reference counting for everything that lives in the scene graph
// or is shared between engine services. Objects start with a count of zero;
// the first RefPtr that takes them makes it one.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refs_; }
    void release()
    {
        if (--refs_ <= 0) delete this;
    }
    int refCount() const { return refs_; }

private:
    int refs_ = 0;
};

// Holds one reference. The base pointer is kept beside the typed one, so a
// RefPtr member of a forward-declared class can be destroyed where that class
// is incomplete (the root scene holds its services that way).
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p), r_(p)
    {
        if (r_) r_->retain();
    }
    RefPtr(const RefPtr& o) : p_(o.p_), r_(o.r_)
    {
        if (r_) r_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_), r_(o.r_)
    {
        o.p_ = nullptr;
        o.r_ = nullptr;
    }
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr()
    {
        if (r_) r_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept
    {
        std::swap(p_, o.p_);
        std::swap(r_, o.r_);
        return *this;
    }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
    Ref* r_ = nullptr;
};

// The two-step build shared by every engine and game object: allocate without
// throwing, then init(args...). A failed init gives an empty pointer and the
// object is destroyed.
template <class T, class... Args> RefPtr<T> makeRef(Args&&... args)
{
    RefPtr<T> p(new (std::nothrow) T());
    if (!p || !p->init(std::forward<Args>(args)...)) return {};
    return p;
}

} // namespace engine
