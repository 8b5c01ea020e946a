// Running a program as a child on Windows: CreateProcess with three pipes.
// The child gets no console, as the POSIX child gets no controlling terminal.
#include "testutil.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <windows.h>

namespace {

// One argument quoted the way the C runtime splits a command line.
std::string quoted(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos)
        return arg;
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        q.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(backslashes * 2, '\\');
    return q + "\"";
}

// A pipe whose `child_end` is inherited and whose other end is not.
void make_pipe(HANDLE* read_end, HANDLE* write_end, bool child_reads)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    if (!CreatePipe(read_end, write_end, &sa, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(child_reads ? *write_end : *read_end, HANDLE_FLAG_INHERIT, 0);
}

void drain(HANDLE from, std::string* sink)
{
    char buf[65536];
    DWORD got;
    while (ReadFile(from, buf, sizeof buf, &got, nullptr) && got > 0)
        sink->append(buf, got);
}

void feed(HANDLE to, const std::string* bytes)
{
    std::size_t sent = 0;
    DWORD done;
    while (sent < bytes->size() &&
           WriteFile(to, bytes->data() + sent, static_cast<DWORD>(bytes->size() - sent), &done, nullptr))
        sent += done;
    CloseHandle(to); // the child may stop reading early: a broken pipe is no fault
}

} // namespace

bool names_take_control_bytes()
{
    return false;
}

bool have_posix_tools()
{
    return false;
}

bool names_are_case_sensitive()
{
    return false;
}

// A read-only directory attribute does not stop files from being made in it.
bool directory_permissions_bind()
{
    return false;
}

// The pipe has one instance and a one-byte buffer, so a writer waits for a
// reader that never comes until the server goes away. A reader is cut off
// and gets ERROR_PIPE_NOT_CONNECTED, whether it was waiting or came later.
IoFault::IoFault(Kind kind, const TempDir&)
{
    static int serial;
    name_ = "\\\\.\\pipe\\delvex-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++serial) + ".c";
    HANDLE pipe = CreateNamedPipeA(name_.c_str(), kind == WRITE ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1, 1, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        name_.clear();
        return;
    }
    arg_ = name_;
    server_ = std::thread([pipe, kind] {
        ConnectNamedPipe(pipe, nullptr);
        if (kind == READ)
            DisconnectNamedPipe(pipe); // not a close: that would be the end of input

        CloseHandle(pipe);
    });
}

IoFault::~IoFault()
{
    if (!server_.joinable())
        return;
    // A server still waiting for its client is released by connecting to it.
    HANDLE h = CreateFileA(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    server_.join();
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::string& stdin_bytes, int timeout_seconds)
{
    return run_program_reading(program, args, cwd, stdin_bytes, "", timeout_seconds);
}

RunResult run_program_reading(const std::string& program, const std::vector<std::string>& args,
                              const std::string& cwd, const std::string& stdin_bytes,
                              const std::string& stdin_path, int timeout_seconds)
{
    // A name rooted without a drive is taken on the current drive.
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(program.c_str(), sizeof full, full, nullptr);
    std::string exe = n > 0 && n < sizeof full ? std::string(full, n) : program;
    std::string cmd = quoted(exe);
    for (const auto& a : args)
        cmd += " " + quoted(a);

    HANDLE in_r, in_w, out_r, out_w, err_r, err_w;
    make_pipe(&in_r, &in_w, true);
    make_pipe(&out_r, &out_w, false);
    make_pipe(&err_r, &err_w, false);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_r;
    HANDLE in_file = INVALID_HANDLE_VALUE;
    if (!stdin_path.empty()) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        in_file = CreateFileA(stdin_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &sa, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        si.hStdInput = in_file;
    }
    si.hStdOutput = out_w;
    si.hStdError = err_w;
    PROCESS_INFORMATION pi;
    // Under wine a child now and then fails to start while the emulator's
    // own processes are busy (about one run of the suite in ten): a start
    // that fails is tried again a few times before the test fails. Only
    // starting is retried, never what the child then does.
    BOOL started = FALSE;
    DWORD start_error = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(static_cast<DWORD>(200 * attempt));
        std::vector<char> line(cmd.begin(), cmd.end());
        line.push_back('\0');
        started = CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                                 cwd.c_str(), &si, &pi);
        if (!started)
            start_error = GetLastError();
    }
    CloseHandle(in_r);
    if (in_file != INVALID_HANDLE_VALUE)
        CloseHandle(in_file);
    CloseHandle(out_w);
    CloseHandle(err_w);
    if (!started) {
        CloseHandle(in_w);
        CloseHandle(out_r);
        CloseHandle(err_r);
        throw std::runtime_error("CreateProcess failed (error " + std::to_string(start_error) + "): " + cmd);
    }
    CloseHandle(pi.hThread);

    RunResult r;
    std::thread writer(feed, in_w, &stdin_bytes);
    std::thread err_reader(drain, err_r, &r.err);
    std::thread out_reader(drain, out_r, &r.out);
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeout_seconds) * 1000) == WAIT_TIMEOUT) {
        TerminateProcess(pi.hProcess, 255);
        WaitForSingleObject(pi.hProcess, INFINITE);
        r.term_signal = 9; // killed, as SIGKILL tells it on POSIX
    }
    out_reader.join();
    err_reader.join();
    writer.join();
    CloseHandle(out_r);
    CloseHandle(err_r);
    DWORD code = 0;
    if (r.term_signal == 0 && GetExitCodeProcess(pi.hProcess, &code))
        r.exit_code = static_cast<int>(code);
    CloseHandle(pi.hProcess);
    return r;
}
