#pragma once
// What this build runs on: the system, the processor and the suffix the system gives programs.
// Compile-time constants, so that names built from them above are constants too, set before any
// code runs; any thread.
#include <string_view>

namespace zv::platform {

enum class System { Linux, Windows };
// Processors other than these two are Other.
enum class Processor { X86_64, Arm64, Other };

#if defined(_WIN32)
inline constexpr System SYSTEM = System::Windows;
inline constexpr std::string_view EXECUTABLE_SUFFIX = ".exe";
#else
inline constexpr System SYSTEM = System::Linux;
inline constexpr std::string_view EXECUTABLE_SUFFIX = "";
#endif

#if defined(__aarch64__) || defined(_M_ARM64)
inline constexpr Processor PROCESSOR = Processor::Arm64;
#elif defined(__x86_64__) || defined(_M_X64)
inline constexpr Processor PROCESSOR = Processor::X86_64;
#else
inline constexpr Processor PROCESSOR = Processor::Other;
#endif

}  // namespace zv::platform
