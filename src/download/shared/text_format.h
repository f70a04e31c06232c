#pragma once
// The numbers of the progress lines as the panel shows them, with a decimal comma. Pure
// functions, callable from any thread.
#include <cstdint>
#include <string>

namespace zv::job {

// "512 KO" (whole kibibytes) below 1 MiB, "12,3 MO" below 1024 MiB, "1,00 GO" from there on;
// ties round to the even digit.
std::string format_size(double bytes);
// format_size of the bytes per second, then "/S".
std::string format_speed(double bytes_per_second);
// "0:42", "10:05", "1:02:05"; negative or not-a-number seconds count as 0.
std::string format_eta(double seconds);

// The same texts appended to `text`, so that a detail line is built without temporaries.
void append_size(std::string& text, double bytes);
void append_speed(std::string& text, double bytes_per_second);
void append_eta(std::string& text, double seconds);

}  // namespace zv::job
