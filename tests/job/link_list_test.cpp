#include "download/job/link_list.h"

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

}  // namespace
}  // namespace zv::job
