#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/start_refusal.h"
#include "platform/windows/command_line.h"
#include "platform/windows/process_registry.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

using windows::last_error;

// The code a child ended by this program exits with: never 0, so that it never reads as
// success.
constexpr UINT kEndedCode = 1;

HANDLE as_handle(NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

NativeHandle as_native(HANDLE handle) {
    return reinterpret_cast<NativeHandle>(handle);
}

// One handle with one owner, for the steps of start().
class Owned {
  public:
    Owned() = default;
    explicit Owned(HANDLE handle) : handle_(handle) {}
    Owned(Owned&& other) noexcept : handle_(other.release()) {}
    Owned& operator=(Owned&&) = delete;
    ~Owned() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }

  private:
    HANDLE handle_ = nullptr;
};

struct Pipe {
    Owned read_end;   // stays with this program, never inherited
    Owned write_end;  // inheritable: the child's standard output or error
};

Result<Pipe> make_pipe() {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 0))
        return last_error();
    Pipe pipe{Owned(read_end), Owned(write_end)};
    if (!SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        return last_error();
    return pipe;
}

Result<Owned> open_null_device() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE null_device = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null_device == INVALID_HANDLE_VALUE)
        return last_error();
    return Owned(null_device);
}

// Names compare as Windows compares them: without regard to case.
bool same_name(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring_view name_of(std::wstring_view entry) {
    // A leading "=" belongs to the name (the hidden "=C:" entries of the current folders).
    const size_t equals = entry.find(L'=', 1);
    return entry.substr(0, equals);
}

// The inherited environment with the command's additions put in place of same-named entries,
// as one block: entries sorted by name without regard to case, each ended by a NUL, and one
// more NUL at the end.
std::wstring environment_block(const Command& command) {
    std::vector<std::wstring> entries;
    std::vector<std::pair<std::wstring, std::wstring>> additions;
    for (const auto& [name, value] : command.environment)
        additions.emplace_back(windows::wide_from_utf8(name), windows::wide_from_utf8(value));
    if (wchar_t* inherited = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring_view text(entry);
            const bool replaced = std::any_of(additions.begin(), additions.end(), [&](auto& a) {
                return same_name(name_of(text), a.first);
            });
            if (!replaced)
                entries.emplace_back(text);
        }
        FreeEnvironmentStringsW(inherited);
    }
    for (const auto& [name, value] : additions)
        entries.push_back(name + L"=" + value);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const std::wstring_view x = name_of(a), y = name_of(b);
        return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                                    static_cast<int>(y.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    // An empty environment still needs its two NULs.
    if (block.empty())
        block += L'\0';
    block += L'\0';
    return block;
}

// The list that limits what the child inherits to exactly `handles`.
class InheritList {
  public:
    explicit InheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {}
    InheritList(const InheritList&) = delete;
    InheritList& operator=(const InheritList&) = delete;
    ~InheritList() {
        if (ready_)
            DeleteProcThreadAttributeList(list());
    }

    Status prepare() {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        if (!InitializeProcThreadAttributeList(list(), 1, 0, &size))
            return last_error();
        ready_ = true;
        if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                       handles_.data(), handles_.size() * sizeof(HANDLE), nullptr,
                                       nullptr)) {
            return last_error();
        }
        return Ok{};
    }

    LPPROC_THREAD_ATTRIBUTE_LIST list() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    }

  private:
    std::vector<HANDLE> handles_;
    std::vector<char> storage_;
    bool ready_ = false;
};

// A job that ends every process in it when its last handle closes, also when this program dies
// without closing it.
Result<Owned> make_job() {
    Owned job(CreateJobObjectW(nullptr, nullptr));
    if (job.get() == nullptr)
        return last_error();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
        return last_error();
    }
    return job;
}

Result<int> exit_code_of(HANDLE process) {
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code))
        return last_error();
    return static_cast<int>(code);
}

// Whether any process of the job still runs.
bool job_has_members(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr)) {
        return false;
    }
    return accounting.ActiveProcesses > 0;
}

Error no_child() {
    return Error{windows::system_error_text(ERROR_INVALID_HANDLE)};
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const Command& command) {
    if (const int refused = refused_start_code(command.program))
        return windows::system_error(static_cast<unsigned long>(refused));
    auto null_device = open_null_device();
    if (!null_device)
        return null_device.failure();
    auto out = make_pipe();
    if (!out)
        return out.failure();
    auto err = make_pipe();
    if (!err)
        return err.failure();
    auto job = make_job();
    if (!job)
        return job.failure();

    InheritList inherit(
        {null_device.value().get(), out.value().write_end.get(), err.value().write_end.get()});
    if (Status prepared = inherit.prepare(); !prepared)
        return prepared.failure();

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = null_device.value().get();
    startup.StartupInfo.hStdOutput = out.value().write_end.get();
    startup.StartupInfo.hStdError = err.value().write_end.get();
    startup.lpAttributeList = inherit.list();

    const std::wstring program = command.program.native();
    std::vector<std::wstring> arguments;
    arguments.reserve(command.arguments.size());
    for (const std::string& argument : command.arguments)
        arguments.push_back(windows::wide_from_utf8(argument));
    std::wstring line = windows::command_line(program, arguments);
    std::wstring environment = environment_block(command);

    // Created suspended, so that it runs nothing before it is in its job: whatever it starts
    // is then in the job too.
    PROCESS_INFORMATION created{};
    const DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                        EXTENDED_STARTUPINFO_PRESENT;
    const std::wstring folder = command.working_folder.native();
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                        environment.data(), folder.empty() ? nullptr : folder.c_str(),
                        &startup.StartupInfo, &created)) {
        return last_error();
    }
    Owned process(created.hProcess);
    Owned thread(created.hThread);
    if (!AssignProcessToJobObject(job.value().get(), process.get())) {
        Error error = last_error();
        TerminateProcess(process.get(), kEndedCode);
        WaitForSingleObject(process.get(), INFINITE);
        return error;
    }
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        Error error = last_error();
        TerminateJobObject(job.value().get(), kEndedCode);
        WaitForSingleObject(process.get(), INFINITE);
        return error;
    }
    // The parent's copies of the child's ends go when `out` and `err` do: the pipes then close
    // as soon as the child (and whatever it starts) has exited.
    windows::register_tree(created.dwProcessId, job.value().get());
    return ChildProcess(static_cast<int>(created.dwProcessId), as_native(process.release()),
                        as_native(job.value().release()),
                        FileDescriptor(as_native(out.value().read_end.release())),
                        FileDescriptor(as_native(err.value().read_end.release())), nullptr);
}

// The job object is the guard: the system closes its last handle when this program dies, however
// it dies, and KILL_ON_JOB_CLOSE then ends the whole tree. Nothing more is needed.
class ProcessGuard {};

void ProcessGuardDeleter::operator()(ProcessGuard* guard) const noexcept {
    delete guard;
}

// Reaping here means letting go of the child: its id leaves the registry before its handle
// closes, and closing the job ends whatever of the tree is still running.
void ChildProcess::kill_and_reap() {
    if (pid_ < 0)
        return;
    TerminateJobObject(as_handle(tree_), kEndedCode);
    WaitForSingleObject(as_handle(process_), INFINITE);
    windows::unregister_tree(static_cast<std::uint32_t>(std::exchange(pid_, -1)));
    CloseHandle(as_handle(std::exchange(tree_, kNoHandle)));
    CloseHandle(as_handle(std::exchange(process_, kNoHandle)));
}

Result<int> ChildProcess::wait() {
    if (pid_ < 0)
        return no_child();
    if (WaitForSingleObject(as_handle(process_), INFINITE) != WAIT_OBJECT_0)
        return last_error();
    Result<int> code = exit_code_of(as_handle(process_));
    kill_and_reap();
    return code;
}

Result<std::optional<int>> ChildProcess::wait_for(std::chrono::milliseconds limit) {
    if (pid_ < 0)
        return no_child();
    const auto ms = static_cast<DWORD>(std::clamp<long long>(limit.count(), 0, INFINITE - 1));
    const DWORD waited = WaitForSingleObject(as_handle(process_), ms);
    if (waited == WAIT_TIMEOUT)
        return std::optional<int>();
    if (waited != WAIT_OBJECT_0) {
        Error error = last_error();
        kill_and_reap();  // as after wait(): there is nothing left to wait for
        return error;
    }
    Result<int> code = exit_code_of(as_handle(process_));
    kill_and_reap();
    if (!code)
        return code.failure();
    return std::optional<int>(code.value());
}

// A child without a window has no polite request to answer, so the grace is not waited.
Result<int> ChildProcess::stop(std::chrono::milliseconds) {
    if (pid_ < 0)
        return no_child();
    TerminateJobObject(as_handle(tree_), kEndedCode);
    return wait();
}

bool process_tree_exists(std::uint32_t pid) {
    // A registered child is not reaped yet, which counts as present, as a zombie does elsewhere.
    HANDLE job = windows::duplicate_tree(pid);
    if (job == nullptr)
        return false;
    CloseHandle(job);
    return true;
}

// The tree is forced at once (see stop); the grace bounds the wait for its members to be gone.
void end_process_tree(std::uint32_t pid, std::chrono::milliseconds grace) {
    HANDLE job = windows::duplicate_tree(pid);
    if (job == nullptr)
        return;
    TerminateJobObject(job, kEndedCode);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (job_has_members(job) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CloseHandle(job);
}

}  // namespace zv::platform
