/*
 * Turns one tile layer's JSON into one 32-bit value per cell, in stored order. Decode rejects
 * chunked layers, then follows the layer's "encoding". A JSON array of numbers goes through
 * ArrayCells and CellValue. "base64" text goes through DecodeBase64, then through Inflate when
 * "compression" names zlib or gzip, and LittleEndianWords makes each four bytes one cell. Every
 * returning path checks the count against the caller's `cells`, and any bad input throws
 * TilemapFileError naming the member path, so a result holds exactly `cells` values.
 */
#include "gameplay/TilemapLayerData.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <string_view>

#include "gameplay/TilemapJson.h"

namespace {

constexpr const char* kBase64Encoding = "base64";
constexpr const char* kArrayEncoding = "csv";
constexpr const char* kZlib = "zlib";
constexpr const char* kGzip = "gzip";
// Each cell is a 32-bit word stored in four bytes, low byte first.
constexpr std::size_t kBytesPerCell = 4;
// zlib's largest window; adding 16 asks for the gzip wrapper instead of zlib's.
constexpr int kZlibWindowBits = 15;
constexpr int kGzipWindowBits = kZlibWindowBits + 16;

constexpr char kBase64Padding = '=';
// Marks a byte outside the alphabet; digit values run only from 0 to 63, so 0xff can never be a
// real one.
constexpr std::uint8_t kNotBase64 = 0xff;

// Built at compile time: each alphabet character maps to its 6-bit value and every other byte, '='
// included, maps to kNotBase64, so an '=' before the trailing padding fails as a bad character.
constexpr std::array<std::uint8_t, 256> Base64Values() {
    std::array<std::uint8_t, 256> values{};
    values.fill(kNotBase64);
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return values;
}

// Standard base64 with its padding, as the editor writes it; anything else is refused, so a
// damaged layer never loads as a different map.
std::string DecodeBase64(const std::string& text, const std::string& what) {
    static constexpr std::array<std::uint8_t, 256> kValues = Base64Values();
    // Padded base64 comes in groups of four digits; the empty string passes this check and decodes
    // to no bytes.
    if (text.size() % 4 != 0) {
        throw TilemapFileError(what + " is not base64: its length " + std::to_string(text.size()) +
                               " is not a multiple of 4");
    }
    std::size_t padding = 0;
    // At most two '=' end the text; a third stays among the digits and is refused as a bad
    // character.
    while (padding < 2 && padding < text.size() &&
           text[text.size() - 1 - padding] == kBase64Padding) {
        ++padding;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    const std::size_t digits = text.size() - padding;
    for (std::size_t i = 0; i < digits; ++i) {
        const std::uint8_t value = kValues[static_cast<unsigned char>(text[i])];
        if (value == kNotBase64) {
            throw TilemapFileError(what + " is not base64: character " + std::to_string(i) +
                                   " is " +
                                   TilemapJson::Describe(nlohmann::json(text.substr(i, 1))));
        }
        // Four 6-bit digits fill 24 bits, which split into three bytes, high byte first.
        group = group << 6 | value;
        if (i % 4 == 3) {
            bytes.push_back(static_cast<char>(group >> 16 & 0xff));
            bytes.push_back(static_cast<char>(group >> 8 & 0xff));
            bytes.push_back(static_cast<char>(group & 0xff));
            group = 0;
        }
    }
    // The last group's digits beyond the padding carry 8 or 16 bits more.
    if (padding == 1) {
        // For example, "TWE=" leaves T, W and E (19, 22, 4), an 18-bit group of 79236; shifting by
        // 10 and by 2 gives 77 and 97, "Ma", and the low 2 bits are dropped.
        bytes.push_back(static_cast<char>(group >> 10 & 0xff));
        bytes.push_back(static_cast<char>(group >> 2 & 0xff));
    } else if (padding == 2) {
        // Two digits hold 12 bits; shifting off the low 4 leaves the one byte.
        bytes.push_back(static_cast<char>(group >> 4 & 0xff));
    }
    return bytes;
}

// Inflates into a buffer one byte larger than the layer needs, so that data holding more than the
// layer is seen without ever unpacking more than that.
std::string Inflate(const std::string& packed, int windowBits, std::size_t expected,
                    const std::string& what, const std::string& method) {
    const std::string problem = what + " is not valid " + method + " data";
    // avail_in and avail_out are uInt, and `expected` must stay below the maximum so the extra
    // byte still fits.
    if (packed.size() > std::numeric_limits<uInt>::max() ||
        expected >= std::numeric_limits<uInt>::max()) {
        throw TilemapFileError(problem + ": too large");
    }
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        throw TilemapFileError(problem + ": " + (stream.msg != nullptr ? stream.msg : "no memory"));
    }
    // For 4 cells, `expected` is 16 and the buffer holds 17; if inflate fills the seventeenth
    // byte, the data is too long.
    std::string bytes(expected + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    // One call with all the input and Z_FINISH. Z_STREAM_END means the stream ended; Z_BUF_ERROR
    // means inflate needed more input or more room.
    const int result = inflate(&stream, Z_FINISH);
    // The message and the unread input count are taken before inflateEnd ends the stream.
    const std::string message = stream.msg != nullptr ? stream.msg : "";
    const std::size_t leftOver = stream.avail_in;
    // Cut to what was written. Not resize: GCC 12 cannot rule out its growing path here and
    // warns of a memset past any object's size.
    bytes.erase(bytes.size() - stream.avail_out);
    inflateEnd(&stream);
    if (result == Z_STREAM_END && leftOver != 0) {
        throw TilemapFileError(problem + ": " + std::to_string(leftOver) +
                               " bytes follow the end of the stream");
    }
    // Checked before the result codes, so a full buffer reports too many bytes and a later
    // Z_BUF_ERROR can only mean the input ran out.
    if (bytes.size() > expected) {
        throw TilemapFileError(what + " unpacks to more than the " + std::to_string(expected) +
                               " bytes of width x height cells");
    }
    if (result == Z_STREAM_END) {
        return bytes;
    }
    if (result == Z_BUF_ERROR) {
        throw TilemapFileError(problem + ": the stream is cut short");
    }
    throw TilemapFileError(problem + ": " +
                           (message.empty() ? "error " + std::to_string(result) : message));
}

std::vector<std::uint32_t> LittleEndianWords(const std::string& bytes, std::size_t cells,
                                             const std::string& what) {
    // The size must match exactly; without compression, this is the only length check on the
    // decoded bytes.
    if (bytes.size() != cells * kBytesPerCell) {
        throw TilemapFileError(what + " holds " + std::to_string(bytes.size()) + " bytes, not " +
                               std::to_string(kBytesPerCell) + " for each of the width x height (" +
                               std::to_string(cells) + ") cells");
    }
    std::vector<std::uint32_t> values(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < kBytesPerCell; ++b) {
            // Byte b of a cell is shifted left by 8*b bits: bytes 01 02 00 00 give 513.
            value |= std::uint32_t{static_cast<unsigned char>(bytes[i * kBytesPerCell + b])}
                     << (8 * b);
        }
        values[i] = value;
    }
    return values;
}

// A cell as a number: the editor writes the unsigned value; a signed 32-bit one stands for the
// same bits.
std::uint32_t CellValue(const nlohmann::json& value, const std::string& what) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Unsigned values up to 4294967295 pass unchanged.
        if (number <= std::numeric_limits<std::uint32_t>::max()) {
            return static_cast<std::uint32_t>(number);
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Only negatives from -2147483648 to -1 are taken, cast to the same bits, so -1 becomes
        // 4294967295. Floats, larger values and other types fall through to the throw.
        if (number >= std::numeric_limits<std::int32_t>::min() && number < 0) {
            return static_cast<std::uint32_t>(number);
        }
    }
    throw TilemapFileError(what + " is not a 32-bit integer: " + TilemapJson::Describe(value));
}

std::vector<std::uint32_t> ArrayCells(const nlohmann::json& data, std::size_t cells,
                                      const std::string& what) {
    if (!data.is_array()) {
        throw TilemapFileError(what + " is not an array but " + TilemapJson::Describe(data));
    }
    // The cell count must match exactly; nothing is padded or cut.
    if (data.size() != cells) {
        throw TilemapFileError(what + " holds " + std::to_string(data.size()) +
                               " cells, not width x height (" + std::to_string(cells) + ")");
    }
    std::vector<std::uint32_t> values;
    values.reserve(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        // Each element gets its own path, so an error names the failing index.
        values.push_back(CellValue(data[i], TilemapJson::Element(what, i)));
    }
    return values;
}

std::vector<std::uint32_t> Base64Cells(const nlohmann::json& layer, const nlohmann::json& data,
                                       const std::string& where, std::size_t cells) {
    const std::string what = TilemapJson::MemberPath(where, "data");
    if (!data.is_string()) {
        throw TilemapFileError(what + " is not base64 text but " + TilemapJson::Describe(data));
    }
    // A missing "compression" reads as empty, meaning the decoded bytes are the cells themselves.
    const std::string compression = TilemapJson::StringMember(layer, "compression", where, "");
    const std::string bytes = DecodeBase64(data.get<std::string>(), what);
    if (compression.empty()) {
        return LittleEndianWords(bytes, cells, what);
    }
    if (compression == kZlib || compression == kGzip) {
        // zlib takes 15 window bits and gzip 31, so inflate expects the matching wrapper.
        const int windowBits = compression == kZlib ? kZlibWindowBits : kGzipWindowBits;
        return LittleEndianWords(
            Inflate(bytes, windowBits, cells * kBytesPerCell, what, compression), cells, what);
    }
    throw TilemapFileError(TilemapJson::MemberPath(where, "compression") + " \"" + compression +
                           "\" cannot be read (only \"zlib\", \"gzip\" or none)");
}

}  // namespace

std::vector<std::uint32_t> TilemapLayerData::Decode(const nlohmann::json& layer,
                                                    const std::string& where, std::size_t cells) {
    // Only an object layer is checked for "chunks"; for anything else, the lookup of "data" comes
    // next.
    if (layer.is_object() && layer.contains("chunks")) {
        throw TilemapFileError(where +
                               " is made of chunks, as in an infinite map, which cannot "
                               "be read; save the map with a fixed size");
    }
    const nlohmann::json& data = TilemapJson::Member(layer, "data", where);
    // Without "encoding", the data is read as a JSON array of numbers.
    const std::string encoding =
        TilemapJson::StringMember(layer, "encoding", where, kArrayEncoding);
    if (encoding == kBase64Encoding) {
        return Base64Cells(layer, data, where, cells);
    }
    if (encoding != kArrayEncoding) {
        throw TilemapFileError(TilemapJson::MemberPath(where, "encoding") + " \"" + encoding +
                               "\" cannot be read (only \"csv\" or \"base64\")");
    }
    return ArrayCells(data, cells, TilemapJson::MemberPath(where, "data"));
}
