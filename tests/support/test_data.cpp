/*
 * Makes repeatable test bytes, mostly 'a' with random ones between: equal size and seed give equal
 * bytes.
 */
#include "support/test_data.h"

#include <random>

namespace zv::test {

std::string some_bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() % 7 == 0 ? random() : 'a');
    return bytes;
}

}  // namespace zv::test
