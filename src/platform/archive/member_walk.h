// What every format's header walk gives its callers, and the two walks they make: the listing of
// every entry, and the search that stops at the first root member of a name. A format supplies
// its Walker (constructed from the source; Next() gives the next entry or nothing; Error()),
// its Member and its ReadError, whose None is no error.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/archive/byte_source.h"
#include "platform/archive/extraction.h"

namespace archive {

template <typename Member, typename ReadError>
struct Listing {
    ReadError error = ReadError::None;  // the error that ended the walk, if any
    std::vector<Member> members;        // every entry read before it
};

template <typename Member, typename ReadError>
struct Lookup {
    ReadError error = ReadError::None;  // why no member was found, when the walk failed first
    std::optional<Member> member;
};

template <typename Walker, typename Member, typename ReadError>
Listing<Member, ReadError> ListAll(const ByteSource& archive) {
    Listing<Member, ReadError> listing;
    Walker walker(archive);
    while (auto member = walker.Next()) listing.members.push_back(std::move(*member));
    listing.error = walker.Error();
    return listing;
}

// The first entry for which isWanted(entry) holds.
template <typename Walker, typename Member, typename ReadError, typename Wanted>
Lookup<Member, ReadError> FindFirst(const ByteSource& archive, Wanted isWanted) {
    Walker walker(archive);
    while (auto member = walker.Next()) {
        if (isWanted(*member)) return {ReadError::None, std::move(member)};
    }
    return {walker.Error(), std::nullopt};
}

// The member a search found, extracted; or what the search ending says: no such member after a
// whole walk, not an archive when the first header was none, anything else Corrupt.
template <typename Member, typename ReadError, typename Extract>
Extraction ExtractFound(const ByteSource& archive, const Lookup<Member, ReadError>& lookup,
                        ReadError notAnArchive, Extract extract) {
    if (lookup.member) return extract(archive, *lookup.member);
    Extraction result;
    if (lookup.error == ReadError::None) {
        result.outcome = ExtractOutcome::NoSuchMember;
    } else if (lookup.error == notAnArchive) {
        result.outcome = ExtractOutcome::NotAnArchive;
    } else {
        result.outcome = ExtractOutcome::Corrupt;
    }
    return result;
}

}  // namespace archive
