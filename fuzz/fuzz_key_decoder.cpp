// The bytes a terminal sends, decoded into keys: whatever arrives, every decode either takes
// between one byte and all of them or asks for more, and only while more may still come, so the
// keyboard always drains its input and never spins on it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console/key_decoder.h"

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "key decoder: %s\n", what);
    std::abort();
}

void CheckAccepted(const KeyParse& parse, std::size_t available) {
    Check(parse.Status == ParseStatus::Accepted, "a decode neither accepted nor asked for more");
    Check(parse.Length > 0, "an accepted key took no bytes");
    Check(parse.Length <= available, "an accepted key took more bytes than there were");
}

// The first key of bytes that may still go on: asks for more, or accepts as the pause would.
std::size_t DecodeWhileOpen(std::string_view bytes, bool& needsMore) {
    const KeyParse parse = DecodeKey(bytes);
    needsMore = parse.Status == ParseStatus::NeedMore;
    if (needsMore) return 0;
    CheckAccepted(parse, bytes.size());
    Check(DecodeKeyAfterPause(bytes) == parse, "the pause changed a key that was already complete");
    return parse.Length;
}

// The first key once no more bytes will come: always accepted.
std::size_t DecodeAfterPause(std::string_view bytes) {
    const KeyParse parse = DecodeKeyAfterPause(bytes);
    Check(parse.Status != ParseStatus::NeedMore, "asked for more after the pause");
    CheckAccepted(parse, bytes.size());
    return parse.Length;
}

// All the bytes at once, then the input ends.
void DecodeWhole(std::string_view input) {
    while (!input.empty()) {
        bool needsMore = false;
        std::size_t taken = DecodeWhileOpen(input, needsMore);
        if (needsMore) taken = DecodeAfterPause(input);
        input.remove_prefix(taken);
    }
}

// One byte per read, as a slow line delivers them: keys are taken as soon as they are complete,
// and what is left when the input ends goes through the pause.
void DecodeByteByByte(std::string_view input) {
    std::string pending;
    for (char byte : input) {
        pending += byte;
        bool needsMore = false;
        while (!pending.empty()) {
            const std::size_t taken = DecodeWhileOpen(pending, needsMore);
            if (needsMore) break;
            pending.erase(0, taken);
        }
    }
    while (!pending.empty()) pending.erase(0, DecodeAfterPause(pending));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    DecodeWhole(input);
    DecodeByteByByte(input);
    return 0;
}
