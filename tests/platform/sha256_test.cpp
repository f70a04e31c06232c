/*
 * Feeds messages with known digests to Sha256, whole or in pieces, and compares the hex text. The
 * result may depend only on the joined bytes, not on where they are cut or on a move in between.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::platform {
namespace {

std::string digest_of_pieces(std::initializer_list<std::string_view> pieces) {
    Sha256 digest;
    // An empty list makes no update call at all, which must give the digest of the empty message.
    for (std::string_view piece : pieces)
        digest.update(piece);
    return digest.hex_digest();
}

TEST(Sha256, GivesThePublishedDigestsWhateverThePieces) {
    // Declared before the cases, whose views point into it.
    const std::string million(1000000, 'a');
    struct Case {
        std::initializer_list<std::string_view> pieces;
        const char* hex;
    };
    // The cut at 333333 falls 21 bytes into a 64-byte block, so a partly filled block must carry
    // over.
    const Case cases[] = {
        {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {{"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {{"a", "", "bc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"},
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {{million}, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {{std::string_view(million).substr(0, 333333), std::string_view(million).substr(333333)},
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digest_of_pieces(c.pieces), c.hex);
}

TEST(Sha256, AMovedDigestGoesOn) {
    Sha256 first;
    first.update("a");
    // The "a" already taken in moves along, so adding "bc" gives the digest of "abc".
    Sha256 second = std::move(first);
    second.update("bc");
    EXPECT_EQ(second.hex_digest(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace zv::platform
