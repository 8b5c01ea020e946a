// Names that come from the input's data: which ones lead out of the current
// directory, and how a terminal is shown them.
#include "run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Found from the text alone, the same on every system: '/' and '\' both
// separate, a drive letter counts anywhere.
TEST(NameLeadsOutside, EachFormAndItsLookAlikes)
{
    struct Case {
        const char* name;
        int outside;
    };
    const Case cases[] = {
        // absolute, from the root of a drive or of the file system
        {"/etc/passwd", 1},
        {"\\Windows\\x.prj", 1},
        {"\\\\server\\share\\x.prj", 1}, // UNC
        {"//server/share/x.prj", 1},
        // a drive letter, with or without a path after it
        {"C:\\x.prj", 1},
        {"c:x.prj", 1},
        {"Z:/x", 1},
        // a parent component, with either separator, anywhere
        {"..", 1},
        {"../x.prj", 1},
        {"..\\x.prj", 1},
        {"sub/../../x.prj", 1},
        {"sub\\..\\..\\x.prj", 1},
        {"sub/..", 1},
        {"sub/..\\x", 1},
        {"sub//..//x", 1},
        {".../x.prj", 1}, // a run of dots alone is refused too
        // look-alikes that stay inside
        {"x.prj", 0},
        {"..foo", 0},
        {"a..b", 0},
        {"x..", 0},
        {"sub/..x/y", 0},
        {"./x.prj", 0},
        {".\\sub\\x.prj", 0},
        {".hidden", 0},
        {"1:x", 0},    // no drive letter
        {"ab:x", 0},   // a colon later on is no drive
        {"sub/c:x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name_leads_outside(c.name), c.outside);
    }
}

// What a terminal is shown: nothing in a name may move the cursor, change
// colours or titles, or reorder the line, so the name shown is the name on
// disk. Printable text, UTF-8 included, passes unchanged.
TEST(ShownOnTerminal, ControlsAreMadeVisible)
{
    struct Case {
        const char* what;
        std::string name, shown;
    };
    const Case cases[] = {
        {"plain", "out.prj", "out.prj"},
        {"C0 controls and DEL in caret notation", "a\x1b[1m\x07\x7f\x01", "a^[[1m^G^?^A"},
        {"C1 controls in UTF-8", "a\xc2\x80\xc2\x9b\xc2\x9f", "a<U+0080><U+009B><U+009F>"},
        {"U+00A0 and after are printable", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
        {"stray C1 bytes", "a\x9b" "2J\x80\x9f", "a<0x9B>2J<0x80><0x9F>"},
        {"other stray bytes pass", "\xa0\xe9\xff", "\xa0\xe9\xff"},
        {"a lead byte cut short is stray, its C1 follower too", "\xc2" "a\xe2\x80", "\xc2" "a\xe2<0x80>"},
        {"an over-long form is no character", "\xc0\x9b", "\xc0<0x9B>"},
        {"bidirectional embeddings and overrides",
         "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
         "<U+202A><U+202B><U+202C><U+202D><U+202E>"},
        {"bidirectional isolates", "x\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9y",
         "x<U+2066><U+2067><U+2068><U+2069>y"},
        {"neighbours of the bidirectional controls stay", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
         "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        {"four-byte UTF-8 stays", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"a hidden extension", "invoice\xe2\x80\xaegpj.exe", "invoice<U+202E>gpj.exe"},
    };
    static char room[SHOWN_ROOM];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(shown_on_terminal(c.name.c_str(), room)), c.shown);
    }
}

// The worst case fills the room: every byte of the longest name a stray C1
// byte, each shown as six.
TEST(ShownOnTerminal, TheLongestNameFits)
{
    static char room[SHOWN_ROOM];
    const std::string name(NAME_ROOM - 1, '\x9b');
    std::string want;
    for (std::size_t i = 0; i < name.size(); ++i)
        want += "<0x9B>";
    EXPECT_EQ(std::string(shown_on_terminal(name.c_str(), room)), want);
}

} // namespace
