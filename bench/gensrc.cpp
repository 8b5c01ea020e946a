// Writes a large, deterministic C source that carries a project-file block.
//
//   gensrc <MiB> lf|crlf <file>
//
// Layout: a file comment and some code, an indented decoy trigger line, the
// trigger line (within the first kilobytes), a block of indented code lines
// filling about 95% of the file, the closing line, then trailing code up to
// the size asked for. Lines vary in length and indentation (TABs, blanks and
// both), and some are empty or white space only. No line reaches 254 bytes,
// no line of the block starts with ']' and no byte is CR, NUL or 0x1A, so
// every tool that does the job line by line must give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// splitmix64: the same seed gives the same file on every machine.
std::uint64_t rng_state = 0x5DEECE66DULL;

std::uint64_t next_random()
{
    std::uint64_t z = (rng_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

unsigned pick(unsigned n)
{
    return static_cast<unsigned>(next_random() % n);
}

const char* const kTypes[] = {"int", "char", "unsigned", "long", "size_t", "FILE *", "struct node *", "double"};
const char* const kNames[] = {"i", "n", "len", "buf", "count", "node", "result", "line_no", "fp", "next",
                              "total_bytes", "p", "width", "key", "status", "head"};
const char* const kCalls[] = {"printf", "strlen", "memcpy", "fgets", "malloc", "free", "process_item",
                              "update_table", "fputs", "assert"};
const char* const kWords[] = {"the", "input", "buffer", "is", "read", "once", "per", "line", "and", "kept",
                              "small", "so", "we", "check", "each", "byte", "before", "use", "note:", "TODO"};

template <std::size_t N>
const char* one_of(const char* const (&list)[N])
{
    return list[pick(N)];
}

void indent(std::string& s)
{
    switch (pick(6)) {
    case 0:
        break;
    case 1:
    case 2:
        s.append(1 + pick(3), '\t');
        break;
    case 3:
        s.append(4 * (1 + pick(3)), ' ');
        break;
    case 4:
        s.append("\t    ");
        break;
    default:
        s.append(2 + pick(6), ' ');
        break;
    }
}

// One line of code without its line end; may be empty or blanks only.
void code_line(std::string& s)
{
    unsigned kind = pick(20);
    if (kind < 2)
        return; // empty line
    if (kind == 2) {
        s.append(1 + pick(8), pick(2) ? ' ' : '\t');
        return;
    }
    indent(s);
    switch (kind % 8) {
    case 0:
        s += one_of(kTypes);
        s += ' ';
        s += one_of(kNames);
        s += " = ";
        s += std::to_string(pick(100000));
        s += ';';
        break;
    case 1:
        s += one_of(kCalls);
        s += '(';
        s += one_of(kNames);
        s += ", ";
        s += one_of(kNames);
        s += ");";
        break;
    case 2:
        s += "/* ";
        for (unsigned w = 3 + pick(10); w > 0; --w) {
            s += one_of(kWords);
            s += ' ';
        }
        s += "*/";
        break;
    case 3:
        s += "if (";
        s += one_of(kNames);
        s += " != NULL && ";
        s += one_of(kNames);
        s += "[i] > 0) {";
        break;
    case 4:
        s += '}';
        break;
    case 5:
        s += "for (i = 0; i < ";
        s += one_of(kNames);
        s += "; ++i)";
        break;
    case 6:
        s += one_of(kNames);
        s += " += ";
        s += one_of(kCalls);
        s += "(\"";
        for (unsigned w = 1 + pick(6); w > 0; --w) {
            s += one_of(kWords);
            s += ' ';
        }
        s += "\\n\");";
        break;
    default:
        s += "return ";
        s += one_of(kNames);
        s += ';';
        break;
    }
    if (pick(12) == 0)
        s.append(1 + pick(3), ' '); // trailing blanks stay in the copy
}

struct Output {
    std::FILE* f;
    const char* eol;
    unsigned long long written;
};

void put_line(Output& out, const std::string& s)
{
    std::fputs(s.c_str(), out.f);
    std::fputs(out.eol, out.f);
    out.written += s.size() + std::strlen(out.eol);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[2], "lf") != 0 && std::strcmp(argv[2], "crlf") != 0)) {
        std::fprintf(stderr, "usage: gensrc <MiB> lf|crlf <file>\n");
        return 2;
    }
    unsigned long long size = std::strtoull(argv[1], nullptr, 10) << 20;
    Output out = {std::fopen(argv[3], "wb"), argv[2][0] == 'c' ? "\r\n" : "\n", 0};
    if (!out.f || size == 0) {
        std::perror(argv[3]);
        return 1;
    }
    static char iobuf[1 << 16];
    std::setvbuf(out.f, iobuf, _IOFBF, sizeof iobuf);

    const unsigned long long block_end = size / 100 * 95;
    std::string line;
    put_line(out, "/* generated benchmark input: a C source carrying a project file */");
    put_line(out, "#include <stdio.h>");
    put_line(out, "#include <string.h>");
    put_line(out, "");
    for (int i = 0; i < 40; ++i) {
        line.clear();
        code_line(line);
        put_line(out, line);
    }
    put_line(out, "\t[ PROJECT FILE: decoy.prj"); // indented: never the trigger
    put_line(out, "/*");
    put_line(out, "[ PROJECT FILE: bench.prj");
    while (out.written < block_end) {
        line.clear();
        code_line(line);
        put_line(out, line);
    }
    put_line(out, "]");
    put_line(out, "*/");
    while (out.written < size) {
        line.clear();
        code_line(line);
        put_line(out, line);
    }
    if (std::fclose(out.f) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
