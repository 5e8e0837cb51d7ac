/*
 * Gives a handle a single owner: it can be moved but not copied, and a move leaves the source with
 * null, so only the last holder closes it.
 */
#pragma once

#include <windows.h>

#include <utility>

// Owns a kernel object handle and closes it once. Both null and INVALID_HANDLE_VALUE are "none".
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return Valid(); }
    // The caller takes over the handle and has to close it.
    HANDLE Release() { return std::exchange(handle_, nullptr); }
    // Closes the old handle before storing the new one, so never pass the handle it already holds.
    void Reset(HANDLE handle = nullptr) {
        if (Valid())
            CloseHandle(handle_);
        handle_ = handle;
    }

  private:
    HANDLE handle_ = nullptr;
};
