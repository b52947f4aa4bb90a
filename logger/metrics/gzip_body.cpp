/*
 * Compresses the whole body with a single zlib call into a string sized beforehand for the worst
 * case, so there is no output loop.
 */
#include "logger/metrics/gzip_body.h"

#include <zlib.h>

namespace tessivane {

std::optional<std::string> gzipped(const std::string& body) {
    z_stream stream{};
    // 16 more window bits: a gzip header and trailer, not zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return std::nullopt;
    // deflateBound depends on the settings just made, so it has to follow deflateInit2.
    std::string out(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Any other result means the gzip trailer was not written, so the partial output is dropped.
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace tessivane
