#include "download/job/list/link_list.h"

#include <gtest/gtest.h>

namespace zv::job {
namespace {

using Links = std::vector<std::string>;

TEST(LinkList, LinesAndLinksBetweenSpacesAreLinksOfTheirOwn) {
    struct Case {
        const char* text;
        Links links;
    };
    const Case cases[] = {
        {"", {}},
        {" \n\t\r\n ", {}},
        {"  https://youtu.be/a  ", {"https://youtu.be/a"}},
        {"https://a.fr/1\n\n  https://a.fr/2 \r\nhttps://a.fr/3\n",
         {"https://a.fr/1", "https://a.fr/2", "https://a.fr/3"}},
        // How the field holds pasted lines.
        {"https://a.fr/1 youtu.be/2 www.a.fr/3", {"https://a.fr/1", "youtu.be/2", "www.a.fr/3"}},
        // Words are no links: the line stays whole, for yt-dlp to judge.
        {"pas une adresse", {"pas une adresse"}},
        {"https://a.fr/1 et puis", {"https://a.fr/1 et puis"}},
        {"-f\n--version", {"-f", "--version"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_links(c.text), c.links) << c.text;
    EXPECT_EQ(links_label(3), "3 LIENS");
}

// What a paste puts into the field: the links out of a chat message, a sentence or a list, and
// nothing from a text without any.
TEST(LinkList, APasteTakesTheLinksOutOfItsText) {
    struct Case {
        const char* pasted;
        const char* field;
    };
    const Case cases[] = {
        {"Regarde \u00E7a : https://youtu.be/x", "https://youtu.be/x"},
        {"https://youtu.be/x", "https://youtu.be/x"},
        // A chat message: several links among words, the sentence's punctuation left out.
        {"Salut ! https://youtu.be/a, puis https://www.youtube.com/watch?v=b&t=3.\n"
         "Et (https://youtu.be/c) \u00AB https://youtu.be/d \u00BB",
         "https://youtu.be/a https://www.youtube.com/watch?v=b&t=3 https://youtu.be/c "
         "https://youtu.be/d"},
        // A bracket the link opened stays; quotes, angle brackets and no-break spaces end it.
        {"voir https://fr.wikipedia.org/wiki/Pomme_(fruit)!",
         "https://fr.wikipedia.org/wiki/Pomme_(fruit)"},
        {"<https://youtu.be/e>\u00A0\"https://youtu.be/f\"", "https://youtu.be/e https://youtu.be/f"},
        {"HTTPS://YOUTU.BE/G?si=Q", "https://YOUTU.BE/G?si=Q"},
        {"http://127.0.0.1:8080/v.mp4\r\nhttp://127.0.0.1:8080/w.mp4",
         "http://127.0.0.1:8080/v.mp4 http://127.0.0.1:8080/w.mp4"},
        // Links without their scheme go in when nothing else is with them.
        {"  youtu.be/abc\n", "youtu.be/abc"},
        {"youtu.be/a\nwww.youtube.com/watch?v=b", "youtu.be/a www.youtube.com/watch?v=b"},
        // No link: nothing goes in.
        {"Regarde \u00E7a : youtu.be/x", ""},
        {"bonjour", ""},
        {"https:// et http://", ""},
        {"voir:xhttps://youtu.be/x ici", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pasted_links(c.pasted), c.field) << c.pasted;
    EXPECT_EQ(links_in_text("a https://a.fr/1 b https://a.fr/2"),
              (Links{"https://a.fr/1", "https://a.fr/2"}));
}

}  // namespace
}  // namespace zv::job
