#pragma once
// Holds one reference to a new engine object for a test and releases it at the end of scope.

namespace testsupport {

template <class T>
class Owned {
public:
    Owned() : p_(new T) {}
    ~Owned() { p_->release(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_;
};

}  // namespace testsupport
