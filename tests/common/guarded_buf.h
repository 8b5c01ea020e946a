// A buffer for string operations that shows how far a write went: a string
// and its NUL, more room behind them, then guard bytes that must survive.
// Every byte the string does not take holds kMarker, so a result's tail can
// be compared. Without guard bytes the heap block ends exactly at the room,
// and AddressSanitizer guards it. Shared by the tests and the fuzzers.
#ifndef DELVEX_TESTS_COMMON_GUARDED_BUF_H
#define DELVEX_TESTS_COMMON_GUARDED_BUF_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

class GuardedBuf {
public:
    static constexpr char kMarker = '#';

    explicit GuardedBuf(const std::string& s, std::size_t extra = 0, std::size_t guard = 0)
        : room_(s.size() + 1 + extra), guard_(guard), p_(new char[room_ + guard_])
    {
        std::memset(p_.get(), kMarker, room_ + guard_);
        std::memcpy(p_.get(), s.c_str(), s.size() + 1);
    }

    // room bytes that hold no string at all (every one kMarker), then guard
    // bytes: for the operations that write a new string whatever was there.
    static GuardedBuf unset(std::size_t room, std::size_t guard = 0)
    {
        GuardedBuf b(std::string(), room - 1, guard);
        b.p_[0] = kMarker;
        return b;
    }

    char* get() { return p_.get(); }
    std::size_t room() const { return room_; }
    // The string at the start, up to its NUL.
    std::string str() const { return std::string(p_.get()); }
    // Every byte of the room, NULs included.
    std::string bytes() const { return std::string(p_.get(), room_); }
    // Whether every guard byte still holds kMarker.
    bool guard_intact() const
    {
        for (std::size_t i = room_; i < room_ + guard_; ++i)
            if (p_[i] != kMarker)
                return false;
        return true;
    }

private:
    std::size_t room_;
    std::size_t guard_;
    std::unique_ptr<char[]> p_;
};

// A string with plenty of room behind it (size bytes in all, no guard), for
// the operations whose results are checked as strings.
inline GuardedBuf roomy(const std::string& s = "", std::size_t size = 300)
{
    return GuardedBuf(s, size - s.size() - 1);
}

#endif
