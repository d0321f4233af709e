#include "index/sha256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string DigestOf(std::string_view text, std::size_t piece) {
    Sha256 sha;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::string_view part = text.substr(at, piece);
        sha.Add({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
    }
    return HexDigest(sha.Finish());
}

struct Vector {
    std::string input;
    const char* digest;
};

TEST(Sha256, KnownDigestsInBothRoundsAndAnyPieces) {
    const std::vector<Vector> vectors = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const bool portable : {false, true}) {
        Sha256UsePortableRounds(portable);
        for (const Vector& vector : vectors)
            for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64},
                                            std::size_t{1000}, std::size_t{1} << 20})
                EXPECT_EQ(DigestOf(vector.input, piece), vector.digest)
                    << "portable " << portable << ", " << vector.input.size()
                    << " bytes in pieces of " << piece;
    }
    Sha256UsePortableRounds(false);
}

// The processor's rounds (where there are any) against the portable ones, at every length
// around the block and padding edges.
TEST(Sha256, ProcessorRoundsMatchThePortableOnes) {
    std::mt19937 random(7);
    std::string data(700, '\0');
    for (char& c : data) c = static_cast<char>(random());
    for (std::size_t length = 0; length <= data.size(); ++length) {
        const std::string_view part(data.data(), length);
        Sha256UsePortableRounds(true);
        const std::string portable = DigestOf(part, 37);
        Sha256UsePortableRounds(false);
        ASSERT_EQ(DigestOf(part, 37), portable) << length << " bytes";
    }
}

}  // namespace
