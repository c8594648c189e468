// Test frames of the link: byte helpers and the two framings the tests speak
// (the client's default "cmds"/"cmde" and the command channel's "QSEB"/"QSEE"),
// written out by hand so that they check the cutter rather than restate it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "link/QsProtocolInfo.h"

namespace QsLinkTest {

using Bytes = std::vector<unsigned char>;

inline Bytes Str(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

inline void Append(Bytes& dst, const Bytes& src)
{
    dst.insert(dst.end(), src.begin(), src.end());
}

inline void PutU32(Bytes& dst, uint32_t n)
{
    unsigned char by[4];
    std::memcpy(by, &n, 4);
    dst.insert(dst.end(), by, by + 4);
}

/** A frame of the client's default framing: "cmds", 12 header bytes, body length, body, "cmde". */
inline Bytes CmdFrame(const Bytes& body, unsigned char byFill = 0x11)
{
    Bytes f = Str("cmds");
    f.insert(f.end(), 12, byFill);
    PutU32(f, static_cast<uint32_t>(body.size()));
    Append(f, body);
    Append(f, Str("cmde"));
    return f;
}

/** The command channel's framing: "QSEB", u32 whole length, 3 words, payload, "QSEE". */
inline SQsProtocolInfo QsebProtocol()
{
    SQsProtocolInfo info;
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.szHead, "QSEB", 4);
    std::memcpy(info.szTail, "QSEE", 4);
    info.nHeadLength = 4;
    info.nTailLength = 4;
    info.nLengthOffset = 4;
    info.nLengthSize = 4;
    info.bCountWholeFrame = true;
    return info;
}

inline Bytes QsebFrame(const Bytes& payload, uint32_t nCmd = 7)
{
    Bytes f = Str("QSEB");
    PutU32(f, static_cast<uint32_t>(payload.size() + 24));
    PutU32(f, 2);
    PutU32(f, nCmd);
    PutU32(f, 0x1234);
    Append(f, payload);
    Append(f, Str("QSEE"));
    return f;
}

} // namespace QsLinkTest
