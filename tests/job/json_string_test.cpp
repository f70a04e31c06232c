#include "download/job/run/json_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zv::job {
namespace {

TEST(JsonString, DecodesWhatPythonWrites) {
    struct Case {
        std::string literal;
        std::string text;
    };
    const Case cases[] = {
        {R"("")", ""},
        {R"("sample")", "sample"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        // ASCII escapes of letters of one, two and three bytes, upper- or lower-case digits.
        {R"("\u0041\u00e9\u00C9\u20ac\uFFFD")", "Aé\xC3\x89€\xEF\xBF\xBD"},
        // A character past U+FFFF is a pair of surrogates.
        {R"("caf\u00e9 \ud83c\udfb5")", "café 🎵"},
        // Lone surrogates, which Python writes for names it could not decode.
        {R"("a\udcff b\ud83c c\ud83c\u0041")",
         "a\xEF\xBF\xBD b\xEF\xBF\xBD c\xEF\xBF\xBD"
         "A"},
        // Written without ASCII escapes, the characters pass as they are.
        {R"("Été 🎵 | __P__")", "Été 🎵 | __P__"},
        {R"("Un\n__F__/etc/passwd")", "Un\n__F__/etc/passwd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_json_string(c.literal), std::optional<std::string>(c.text)) << c.literal;
    }
}

TEST(JsonString, RefusesWhatIsNotOneStringLiteral) {
    const std::string refused[] = {
        "",
        "\"",
        "NA",
        "sample",
        R"("open)",
        R"(close")",
        R"( "blank before")",
        R"("blank after" )",
        R"("two" "strings")",
        R"("quote " inside")",
        R"("ends in an escape\")",
        R"("\x41")",
        R"("\u12")",
        R"("\u12G4")",
        "\"raw\nline feed\"",
        "\"raw\ttab\"",
        std::string("\"nul\0byte\"", 10),
        "42",
        "null",
    };
    for (const std::string& literal : refused) {
        EXPECT_EQ(decode_json_string(literal), std::nullopt) << literal;
    }
}

}  // namespace
}  // namespace zv::job
