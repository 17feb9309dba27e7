/*
 * Builds the bytes around raw frames: matroskaHeader() once at the start, then for each picture
 * matroskaFrame()'s `before`, the frame's own bytes and `after`. Elements nest from the inside
 * out: content is gathered in its own buffer, then appended to its parent behind an id and a size.
 * The frame's data never passes through here, only its length, so the sizes in `before` promise
 * exactly `frameBytes` bytes; sending any other number breaks the parsing of what follows.
 */
#include "host/record/MatroskaStream.h"

#include <string>

namespace aw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// EBML: an element is its id (the id's own bytes, length marker included), its size as a
// variable-length number, then its content.
void putId(Bytes& out, std::uint32_t id) {
    // The id's value tells its byte count: 0xA1 takes one byte, 0x4D80 two, 0x2AD7B1 three and
    // 0x1F43B675 four, sent highest byte first.
    const int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
}

// Sizes are always written in eight bytes: no element needs to be measured before its header.
void putSize(Bytes& out, std::uint64_t size) {
    // 0x01 marks an eight-byte number and leaves 56 bits for the value: 5 becomes 01 00 00 00 00
    // 00 00 05. All 56 bits set would mean an unknown size.
    out.push_back(0x01);
    for (int shift = 48; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
}

void putElement(Bytes& out, std::uint32_t id, const Bytes& content) {
    putId(out, id);
    putSize(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
}

void putUint(Bytes& out, std::uint32_t id, std::uint64_t value) {
    Bytes content;
    // Drops leading zero bytes but keeps inner ones, since the whole shifted value is tested: 256
    // gives 01 00 and 1'000'000 gives 0F 42 40. The test for shift 0 gives a zero value one byte
    // instead of none.
    for (int shift = 56; shift >= 0; shift -= 8) {
        if ((value >> shift) != 0 || shift == 0) content.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    putElement(out, id, content);
}

void putText(Bytes& out, std::uint32_t id, const std::string& text) {
    putElement(out, id, Bytes(text.begin(), text.end()));
}

constexpr std::uint32_t kEbml = 0x1A45DFA3, kEbmlVersion = 0x4286, kEbmlReadVersion = 0x42F7,
                        kEbmlMaxIdLength = 0x42F2, kEbmlMaxSizeLength = 0x42F3, kDocType = 0x4282,
                        kDocTypeVersion = 0x4287, kDocTypeReadVersion = 0x4285;
constexpr std::uint32_t kSegment = 0x18538067, kInfo = 0x1549A966, kTimestampScale = 0x2AD7B1,
                        kMuxingApp = 0x4D80, kWritingApp = 0x5741;
constexpr std::uint32_t kTracks = 0x1654AE6B, kTrackEntry = 0xAE, kTrackNumber = 0xD7, kTrackUid = 0x73C5,
                        kTrackType = 0x83, kFlagLacing = 0x9C, kCodecId = 0x86, kVideo = 0xE0,
                        kPixelWidth = 0xB0, kPixelHeight = 0xBA, kColourSpace = 0x2EB524, kColour = 0x55B0,
                        kMatrix = 0x55B1, kRange = 0x55B9, kTransfer = 0x55BA, kPrimaries = 0x55BB;
constexpr std::uint32_t kCluster = 0x1F43B675, kTimestamp = 0xE7, kBlockGroup = 0xA0, kBlock = 0xA1,
                        kBlockDuration = 0x9B;

}  // namespace

std::vector<std::uint8_t> matroskaHeader(int width, int height, RawLayout layout) {
    Bytes ebml;
    putUint(ebml, kEbmlVersion, 1);
    putUint(ebml, kEbmlReadVersion, 1);
    // These two limits have to cover what putId() and putSize() write: at most four bytes and
    // always eight.
    putUint(ebml, kEbmlMaxIdLength, 4);
    putUint(ebml, kEbmlMaxSizeLength, 8);
    putText(ebml, kDocType, "matroska");
    putUint(ebml, kDocTypeVersion, 4);
    putUint(ebml, kDocTypeReadVersion, 2);

    Bytes info;
    putUint(info, kTimestampScale, 1'000'000);  // milliseconds
    putText(info, kMuxingApp, "arcweavers");
    putText(info, kWritingApp, "arcweavers");

    Bytes video;
    putUint(video, kPixelWidth, static_cast<std::uint64_t>(width));
    putUint(video, kPixelHeight, static_cast<std::uint64_t>(height));
    // The raw layout as its four-character code; the 4:2:0 frames are labelled with the HD
    // matrix, transfer and primaries at limited range, as they are made.
    const Bytes fourcc = layout == RawLayout::yuv420 ? Bytes{'I', '4', '2', '0'} : Bytes{'R', 'G', 'B', 24};
    putElement(video, kColourSpace, fourcc);
    if (layout == RawLayout::yuv420) {
        Bytes colour;
        putUint(colour, kMatrix, 1);
        putUint(colour, kRange, 1);
        putUint(colour, kTransfer, 1);
        putUint(colour, kPrimaries, 1);
        putElement(video, kColour, colour);
    }
    Bytes track;
    putUint(track, kTrackNumber, 1);
    putUint(track, kTrackUid, 1);
    putUint(track, kTrackType, 1);  // video
    putUint(track, kFlagLacing, 0);
    putText(track, kCodecId, "V_UNCOMPRESSED");
    putElement(track, kVideo, video);
    Bytes tracks;
    putElement(tracks, kTrackEntry, track);

    Bytes out;
    putElement(out, kEbml, ebml);
    // putElement() would need the segment's whole content, and the clusters are still to come, so
    // the id and size are written by hand.
    putId(out, kSegment);
    out.push_back(0x01);  // a size of "unknown": the segment runs to the end of the stream
    for (int i = 0; i < 7; ++i) out.push_back(0xFF);
    putElement(out, kInfo, info);
    putElement(out, kTracks, tracks);
    return out;
}

MatroskaFrame matroskaFrame(std::int64_t startMs, std::int64_t durationMs, std::size_t frameBytes) {
    MatroskaFrame f;
    Bytes duration;
    putUint(duration, kBlockDuration, static_cast<std::uint64_t>(durationMs));
    // The block: track 1, at the cluster's own timestamp, a key frame's flags (none).
    const Bytes blockHead = {0x81, 0x00, 0x00, 0x00};
    Bytes block;
    putId(block, kBlock);
    putSize(block, blockHead.size() + frameBytes);
    block.insert(block.end(), blockHead.begin(), blockHead.end());
    // The frame's bytes are counted though `block` does not hold them. For 1000 bytes shown for 17
    // ms, the block's head is 1 + 8 + 4 = 13 bytes and the duration element 1 + 8 + 1 = 10, so the
    // group's content is 1023.
    const std::uint64_t groupSize = block.size() + frameBytes + duration.size();

    Bytes timestamp;
    putUint(timestamp, kTimestamp, static_cast<std::uint64_t>(startMs));
    Bytes group;
    putId(group, kBlockGroup);
    putSize(group, groupSize);

    putId(f.before, kCluster);
    // `group` is only the group's id and size, 9 bytes, so its content is added separately: with a
    // start of 0 ms the cluster holds 10 + 9 + 1023 = 1042 bytes.
    putSize(f.before, timestamp.size() + group.size() + groupSize);
    f.before.insert(f.before.end(), timestamp.begin(), timestamp.end());
    f.before.insert(f.before.end(), group.begin(), group.end());
    f.before.insert(f.before.end(), block.begin(), block.end());
    f.after = duration;
    return f;
}

}  // namespace aw
