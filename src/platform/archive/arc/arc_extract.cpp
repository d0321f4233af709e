#include "platform/archive/arc/arc_extract.h"

#include "platform/archive/arc/arc_decode.h"
#include "platform/archive/crc16.h"

namespace arc {

archive::Extraction ExtractMember(const archive::ByteSource& archive, const Member& member) {
    static constexpr archive::MemberCodec Codec{CheckMember, DecodeMember, Crc16Of, MethodName};
    return archive::ExtractPacked(
        archive,
        {member.method, member.originalSize, member.crc, member.packedOffset, member.packedSize},
        Codec);
}

archive::Extraction ExtractRootMember(const archive::ByteSource& archive,
                                      std::string_view memberName) {
    return archive::ExtractFound(archive, FindRootMember(archive, memberName), ReadError::NotArc,
                                 ExtractMember);
}

}  // namespace arc

ExtractOutcome ExtractArcMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details, arc::ExtractRootMember);
}
