#pragma once

// Owns one object and deletes it on destruction; the holder of private implementations.
template <class T>
class UniquePtr
{
public:
    explicit UniquePtr(T* object = nullptr)
        : object_(object)
    {
    }

    ~UniquePtr() { delete object_; }

    UniquePtr(UniquePtr const&) = delete;
    UniquePtr& operator=(UniquePtr const&) = delete;

    void reset(T* object = nullptr)
    {
        T* const old = object_;
        object_ = object;
        delete old;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
};
