// The editing operations never write past the most bytes their contract
// allows for the arguments given.
#include "guarded_buf.h"
#include "delvex/strlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Each operation runs on a buffer exactly as large as the most it may write
// for its arguments, followed by guard bytes that must survive.
TEST(StrEditBounds, WritesNothingPastStatedMaximum)
{
    // Bytes after the buffer whose contents must come through every operation unchanged.
    constexpr std::size_t kGuard = 16;
    // memcpy copies only size() bytes, so the NUL is added explicitly; without it the buffer would
    // hold text with no terminator.
    auto with_nul = [](const char* s) { return std::string(s) + '\0'; };
    struct Case {
        const char* name;
        std::string initial; // bytes placed at the start of the buffer
        // The maximum includes the terminator: "abc" plus 'd' needs "abcd" and a NUL, 5 bytes, and
        // 255 counted bytes need 256.
        std::size_t most;    // the stated maximum for these arguments
        std::function<void(char*)> op;
    };
    // These strings outlive the lambdas that capture them by reference.
    const std::string counted3("\x03" "abc");
    const std::string counted255 = std::string(1, '\xFF') + std::string(255, 'z');
    const Case cases[] = {
        {"addch", with_nul("abc"), 5, [](char* s) { str_addch(s, 'd'); }},
        {"addch_end", with_nul("abc"), 5, [](char* s) { str_addch_end(s, 'd'); }},
        {"insch front", with_nul("abc"), 5, [](char* s) { str_insch(s, 'X', 0); }},
        {"insch past end", with_nul("abc"), 5, [](char* s) { str_insch(s, 'X', 9); }},
        {"setch", "", 2, [](char* s) { str_setch(s, 'x'); }},
        {"setch_end", "", 2, [](char* s) { str_setch_end(s, 'x'); }},
        {"setch nul", "", 2, [](char* s) { str_setch(s, '\0'); }},
        {"cat_end", with_nul("ab"), 6, [](char* s) { str_cat_end(s, "cde"); }},
        {"insert", with_nul("abcd"), 7, [](char* s) { str_insert(s, "XY", 2); }},
        {"insert past end", with_nul("abcd"), 7, [](char* s) { str_insert(s, "XY", 9); }},
        {"ninsert", with_nul("abcd"), 7, [](char* s) { str_ninsert(s, "XYZ", 2, 2); }},
        {"ninsert past end", with_nul("abcd"), 7, [](char* s) { str_ninsert(s, "XYZ", 9, 2); }},
        {"noverlay inside", with_nul("abcdefgh"), 9, [](char* s) { str_noverlay(s, "XYZ", 2, 3); }},
        {"noverlay across end", with_nul("abcd"), 6, [](char* s) { str_noverlay(s, "XYZ", 2, 9); }},
        {"noverlay past end", with_nul("ab"), 6, [](char* s) { str_noverlay(s, "X", 4, 1); }},
        {"noverlay nothing", with_nul("ab"), 6, [](char* s) { str_noverlay(s, "XYZ", 5, 0); }},
        {"overlay past end", with_nul("abc"), 8, [](char* s) { str_overlay(s, "XY", 5); }},
        {"pad", with_nul("ab"), 6, [](char* s) { str_pad(s, '.', 5); }},
        {"pad nul", with_nul("ab"), 6, [](char* s) { str_pad(s, '\0', 5); }},
        {"pad longer", with_nul("abcdef"), 7, [](char* s) { str_pad(s, '.', 3); }},
        {"fill", "", 5, [](char* s) { str_fill(s, '-', 4); }},
        {"fill zero", "", 1, [](char* s) { str_fill(s, '-', 0); }},
        {"center", with_nul("  ab "), 11, [](char* s) { str_center(s, 10); }},
        {"center odd", with_nul("ab"), 6, [](char* s) { str_center(s, 5); }},
        {"center narrow", with_nul(" abcdef "), 9, [](char* s) { str_center(s, 2); }},
        {"setat", with_nul("abc"), 4, [](char* s) { str_setat(s, 'X', 5); }},
        {"squeeze", with_nul(" a b "), 6, [](char* s) { str_squeeze(s); }},
        {"from_counted", "", 4, [&](char* s) { str_from_counted(s, counted3.data()); }},
        {"from_counted 255", "", 256, [&](char* s) { str_from_counted(s, counted255.data()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start text must fit in the buffer before it is copied in.
        ASSERT_LE(c.initial.size(), c.most);
        GuardedBuf buf = GuardedBuf::unset(c.most, kGuard);
        // With an empty initial nothing is copied, which suits the cases whose operation replaces
        // the whole content.
        std::memcpy(buf.get(), c.initial.data(), c.initial.size());
        c.op(buf.get());
        // The result must end within the stated maximum, not merely stay inside the guard bytes.
        EXPECT_NE(std::memchr(buf.get(), '\0', c.most), nullptr) << "result not ended inside the buffer";
        EXPECT_TRUE(buf.guard_intact()) << "written past the stated maximum";
    }
}

} // namespace
