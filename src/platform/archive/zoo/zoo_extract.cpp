#include "platform/archive/zoo/zoo_extract.h"

#include "platform/archive/crc16.h"
#include "platform/archive/zoo/zoo_decode.h"

namespace zoo {

archive::Extraction ExtractMember(const archive::ByteSource& archive, const Member& member) {
    static constexpr archive::MemberCodec Codec{CheckMember, DecodeMember, Crc16Of, MethodName};
    return archive::ExtractPacked(
        archive,
        {member.method, member.originalSize, member.crc, member.packedOffset, member.packedSize},
        Codec);
}

archive::Extraction ExtractRootMember(const archive::ByteSource& archive,
                                      std::string_view memberName) {
    return archive::ExtractFound(archive, FindRootMember(archive, memberName), ReadError::NotZoo,
                                 ExtractMember);
}

}  // namespace zoo

ExtractOutcome ExtractZooMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details, zoo::ExtractRootMember);
}
