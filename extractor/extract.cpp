#include "run.h"

#include "console.h"
#include "delvex/keys.h"
#include "stream.h"
#include "delvex/strlib.h"
#include "textfile.h"

namespace {

const char kTrigger[] = "[ PROJECT FILE:";
constexpr str_size kTriggerLen = sizeof kTrigger - 1;
constexpr char kClosing = ']';
constexpr unsigned char kCtrlC = 0x03;
constexpr str_size kMaxOutName = 79;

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

} // namespace

int find_trigger()
{
    bool found = false;
    while (run_status == ST_OK && !found && read_line(line_buf))
        found = is_trigger(line_buf);
    if (!found)
        return 0;
    str_word(out_name, str_truncate(str_ltrim(str_delete(line_buf, 0, kTriggerLen)), kMaxOutName));
    if (str_empty(out_name))
        set_default_destination();
    else
        str_ncopy(out_path, out_name, kMaxOutName);
    Stream* err = stream_stderr();
    char shown_in[SHOWN_ROOM], shown_out[SHOWN_ROOM];
    stream_printf(err, "DELVEX v1.2: %s ==> %s\n", shown_name(err, in_name, shown_in),
                  shown_name(err, out_name, shown_out));
    return 1;
}

int confirm_overwrite()
{
    // The input itself needs no question: open_output refuses it at once,
    // and a Y could only lead to that refusal.
    if (opt_yes || output_is_input() || !file_exists(out_path))
        return 1;
    stream_printf(stream_stderr(), "Destination file exists. Overwrite? [Y/N]: ");
    // An exhausted standard input can never say Y: take it as N rather than
    // wait forever. Ctrl+C typed on the terminal ends the run as an
    // interrupt, before anything is created or emptied; from a pipe or a
    // file it is dropped like any other key.
    unsigned char answer;
    do {
        answer = wait_for_key("YN\x03", 'N');
        if (answer == kCtrlC && console_is_terminal())
            console_interrupt();
    } while (answer == kCtrlC);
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
    while (run_status == ST_OK && read_line_in_place(line_buf, &line)) {
        if (line.len != 0 && line.text[0] == kClosing)
            break;
        ltrim_line(&line);
        write_line(line.text, line.len);
    }
}
