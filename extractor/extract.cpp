#include "run.h"

#include "console.h"
#include "delvex/keys.h"
#include "stream.h"
#include "delvex/strlib.h"
#include "textfile.h"

#include <cstring>

namespace {

const char kTrigger[] = "[ PROJECT FILE:";
constexpr str_size kTriggerLen = sizeof kTrigger - 1;
constexpr char kClosing = ']';
constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kCtrlZ = 0x1A;
// A name from the trigger line holds as much as one from the command line.
constexpr std::size_t kMaxOutName = ARG_ROOM - 1;
constexpr std::size_t kPiece = LINE_ROOM - 1;
const char kOutside[] = "Outside the current directory";

// What is left of the trigger line's pieces after a name that ran past the
// first one: the block's first line, as any later piece of the trigger line
// is; nullptr when there is none.
const char* pending_piece;

// The trigger text is upper case, so folding the line's bytes is enough.
bool is_trigger(const char* line)
{
    for (str_size i = 0; i < kTriggerLen; ++i) {
        if (str_upch(line[i]) != kTrigger[i])
            return false;
    }
    return true;
}

// str_ltrim for a line that may lie in the input's buffer: rather than the
// bytes moving to the start, the start moves past the white space. Same
// result, no copy; the buffer is the stream's, and read_line hands out the
// next line afresh anyway.
void ltrim_line(LineView* line)
{
    str_size skip = str_space_span(line->text, static_cast<str_size>(line->len));
    line->text += skip;
    line->len -= skip;
}

// The default destination lies beside the input: the input name's directory
// part, then its last component up to that component's first full stop,
// then ".PRJ". It is shown with the upper-cased directory part and opened
// with the one the user typed, so it lands where the input was read. It is
// not cut: a long input name keeps its directory.
void set_default_destination()
{
    const char* file_part = last_component(in_name);
    str_size dir_len = static_cast<str_size>(file_part - in_name);
    char* end = str_end(str_ncopy(out_name, in_name, dir_len));
    str_ncopy(str_end(str_before(end, file_part, ".")), ".PRJ", 4);
    str_ncopy(str_end(str_ncopy(out_path, in_path, dir_len)), end, NAME_ROOM - 1);
}

// The bytes before the first white space or the NUL.
std::size_t word_length(const char* s)
{
    std::size_t n = 0;
    while (s[n] && !str_is_space(s[n]))
        ++n;
    return n;
}

// A piece that read_line filled without reaching the line's end: the line
// goes on in the next piece.
bool line_goes_on(const char* piece, std::size_t len)
{
    return len == kPiece && piece[len - 1] != '\n';
}

// The trigger line's name is its first word, whole: a word that runs to the
// end of the line's first piece goes on in the next pieces, up to white
// space, the end of the line, or kMaxOutName bytes. What follows it in the
// piece where it ends is left in pending_piece. false when the name is
// longer than that: out_name then holds its first kMaxOutName bytes and
// "...", and nothing more of it is read.
bool take_trigger_name()
{
    bool goes_on = line_goes_on(line_buf, std::strlen(line_buf));
    char* rest = str_ltrim(str_delete(line_buf, 0, kTriggerLen));
    std::size_t word = word_length(rest);
    std::memcpy(out_name, rest, word);
    out_name[word] = '\0';
    // An empty name stays empty: a blank first piece does not reach into
    // the next, which is the block's first line.
    bool whole = goes_on && word != 0 && rest[word] == '\0';
    while (whole && read_line(line_buf)) {
        std::size_t piece = std::strlen(line_buf);
        std::size_t more = word_length(line_buf);
        if (word + more > kMaxOutName) {
            std::memcpy(out_name + word, line_buf, kMaxOutName - word);
            std::memcpy(out_name + kMaxOutName, "...", 4);
            return false;
        }
        std::memcpy(out_name + word, line_buf, more);
        word += more;
        out_name[word] = '\0';
        if (more < piece) {
            pending_piece = line_buf + more;
            break;
        }
        whole = line_goes_on(line_buf, piece);
    }
    return true;
}

} // namespace

int find_trigger()
{
    pending_piece = nullptr;
    bool found = false;
    while (run_status == ST_OK && !found && read_line(line_buf))
        found = is_trigger(line_buf);
    if (!found)
        return 0;
    bool fits = take_trigger_name();
    if (run_status != ST_OK)
        return 0;
    // Names from the input's data stay in the current directory unless the
    // user allows otherwise: the source may be someone else's. A default
    // destination lies beside the input the user named.
    bool named = !str_empty(out_name);
    if (!named)
        set_default_destination();
    else
        std::memcpy(out_path, out_name, std::strlen(out_name) + 1);
    Stream* err = stream_stderr();
    static char shown_in[SHOWN_ROOM], shown_out[SHOWN_ROOM];
    stream_printf(err, "DELVEX v" DELVEX_VERSION_SHORT ": %s ==> %s\n", shown_name(err, in_name, shown_in),
                  shown_name(err, out_name, shown_out));
    if (!fits) {
        run_status = ST_CREATE;
        return 0;
    }
    if (named && !opt_absolute && name_leads_outside(out_name)) {
        run_status = ST_CREATE;
        run_report = kOutside;
        return 0;
    }
    return 1;
}

int confirm_overwrite()
{
    // The input itself needs no question: open_output refuses it at once,
    // and a Y could only lead to that refusal.
    if (opt_yes || output_is_input() || !file_exists(out_path))
        return 1;
    const char question[] = "Destination file exists. Overwrite? [Y/N]: ";
    stream_printf(stream_stderr(), "%s", question);
    // An exhausted standard input can never say Y: take it as N rather than
    // wait forever. Ctrl+C typed on the terminal ends the run as an
    // interrupt, before anything is created or emptied, and Ctrl+Z suspends
    // it where there is job control, the question asked again on fg; from a
    // pipe or a file both are dropped like any other key.
    // A standard input that is the input itself holds the file's own bytes,
    // not the user's keys: a Y there is data, so it gives the answer of an
    // exhausted input without being read.
    unsigned char answer = 'N';
    while (!input_is_standard_input()) {
        answer = wait_for_key("YN\x03\x1A", 'N');
        if (answer == kCtrlC && console_is_terminal())
            console_interrupt();
        if (answer == kCtrlZ && console_is_terminal() && console_suspend())
            stream_printf(stream_stderr(), "%s", question);
        if (answer != kCtrlC && answer != kCtrlZ)
            break;
    }
    stream_printf(stream_stderr(), "%c\n", answer);
    return answer == 'Y';
}

// Lines are taken where they lie in the input's buffer when they can be
// (read_line_in_place), trimmed by moving their start, and written with
// their known length: the same bytes as reading each into line_buf with
// read_line and trimming it there with str_ltrim, without copying them twice.
void copy_block()
{
    open_output();
    LineView line;
    if (pending_piece) {
        line.text = pending_piece;
        line.len = std::strlen(pending_piece);
        pending_piece = nullptr;
        // It starts with the white space that ended the name: never a closing line.
        ltrim_line(&line);
        if (run_status == ST_OK)
            write_line(line.text, line.len);
    }
    while (run_status == ST_OK && read_line_in_place(line_buf, &line)) {
        if (line.len != 0 && line.text[0] == kClosing)
            break;
        ltrim_line(&line);
        write_line(line.text, line.len);
    }
}

int name_leads_outside(const char* name)
{
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (separator(name[0]))
        return 1;
    char first = str_upch(name[0]);
    if (first >= 'A' && first <= 'Z' && name[1] == ':')
        return 1;
    for (const char* p = name; *p;) {
        std::size_t len = 0, dots = 0;
        for (; p[len] && !separator(p[len]); ++len)
            dots += p[len] == '.';
        if (len >= 2 && dots == len)
            return 1;
        p += len;
        while (separator(*p))
            ++p;
    }
    return 0;
}
